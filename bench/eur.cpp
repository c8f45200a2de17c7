// The EÜR form of 2024 with 300 assigned accounts: the line table rebuilt, the assignment lists
// read, every account's values looked up and the total lines computed. The result lines are
// checked against the sums written; the figure is printed beside its target.
// Run: build/bench/bench_eur
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QTemporaryDir>

#include "core/Einstellungen.h"
#include "core/Kontenwerte.h"
#include "Benchmandant.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"

namespace {

using Uhrzeit = std::chrono::steady_clock;

// Expense lines of 2024 (column 2, kind 1) that reach line 53, and the income line 4.
constexpr int Ausgabezeilen[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 29, 31, 32, 33, 47, 48, 49,
                                 50, 51, 85, 86, 87, 88, 89, 90, 91, 92, 110, 111, 112, 113, 114};

}  // namespace

// Fills a temporary client with 300 accounts, gives each an amount for one month of 2024, assigns
// them to form lines through settings, and then times 20 computations of the form. While writing
// the data it adds up income and expenses itself, and these two sums are what the form's total
// lines must show. The exit code is 0 only if the sums match, the mean time is under 0.1 s and no
// message was collected.
int main(int argc, char** argv)
{
    // Must be set before the QApplication is made, which picks its platform plugin then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    Programmstatus& p = Programm();
    Meldungsskript still;
    auto& db = *OffenerMandant().MandantDatenbank;
    constexpr int konten = 300, erlöskonten = 20;
    Currency ausgaben, erlöse;
    std::vector<QStringList> listen(std::size(Ausgabezeilen));
    QStringList erlösliste;
    p.Arbeitsbereich->BeginTrans();
    for (int k = 0; k < konten; ++k) {
        const QString nr = QString::number(4000 + k);
        const bool erlös = k < erlöskonten;
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, ?)"), dao::dbFailOnError,
                   {Variant(nr), Variant(QStringLiteral("Konto ") + nr), Variant(erlös ? "E" : "A")});
        if (erlös)
            erlösliste << u'+' + nr;
        else
            listen[size_t(k) % listen.size()] << u'+' + nr;
    }
    p.Arbeitsbereich->CommitTrans();
    OffenerMandant().AbgeglicheneJahre.clear();
    // Has to run between the inserts and the updates: an UPDATE that finds no row for account and
    // year changes nothing and reports no error.
    KontenwerteAbgleichen(2024);
    p.Arbeitsbereich->BeginTrans();
    for (int k = 0; k < konten; ++k) {
        const bool erlös = k < erlöskonten;
        // Raw values count ten-thousandths, so k = 0 gives 123.4567. All four decimals are in use,
        // and the sums stay exact because they are added as whole numbers.
        const Currency betrag = Currency::fromRaw(int64_t(1234567) * (k + 1));
        // Spreads the accounts over the twelve months: k = 25 is an expense account and gives
        // Monat02Soll. The period computed below runs from month 1 to 12 and so takes in every
        // amount.
        const QString feld = QStringLiteral("Monat%1%2").arg(1 + k % 12, 2, 10, QChar(u'0')).arg(erlös ? "Haben" : "Soll");
        db.Execute(QStringLiteral("UPDATE Kontenwerte SET ") + feld + QStringLiteral(" = ? WHERE KontoNr = ? AND Buchungsjahr = 2024"),
                   dao::dbFailOnError, {Variant(betrag), Variant(QString::number(4000 + k))});
        (erlös ? erlöse : ausgaben) += betrag;
    }
    p.Arbeitsbereich->CommitTrans();
    EinstellungSchreiben(EURZuweisungsschlüssel(4, 2), erlösliste.join(u'|'));
    for (size_t i = 0; i < listen.size(); ++i)
        EinstellungSchreiben(EURZuweisungsschlüssel(Ausgabezeilen[i], 2), listen[i].join(u'|'));

    constexpr int läufe = 20;
    ArrayObjekt t;
    bool richtig = true;
    const auto start = Uhrzeit::now();
    for (int i = 0; i < läufe; ++i) {
        EURFormularBerechnen(t, {2024, 1, 12});
        richtig = richtig && EURZellwert(t, 12, 2) == erlöse && EURZellwert(t, 53, 2) == ausgaben &&
                  EURZellwert(t, 83, 2) == erlöse - ausgaben;
    }
    const double sekunden = std::chrono::duration<double>(Uhrzeit::now() - start).count() / läufe;
    std::printf("%-52s %6.4f s  (Ziel: unter 0.1 s)   Summen wie erwartet: %s\n", "EÜR-Formular 2024 (300 zugewiesene Konten):",
                sekunden, richtig ? "ja" : "NEIN");
    const bool ok = richtig && sekunden < 0.1 && still.texte().isEmpty();
    // Closed before the temporary folder is removed at the end of main.
    MandantSchließen();
    return ok ? 0 : 1;
}
