// The year-end closing over the generator's 100 000 bookings: counting one month, locking the
// fiscal year 2024, the year archive of 2024 with its tax-audit export, the raise with the carry-forward of 300 accounts, the backup of the whole
// journal, the restore of 2024 with its re-posting, and the consolidation of three clients of
// 20 000 bookings each. Every step checks its result against what the generator wrote or against
// a plain statement over the same rows (the baseline, timed as well); the figure is printed beside
// its target. The machine is shared, so timings are noisy.
// Run: build/bench/bench_jahreswechsel [buchungen]
#include <chrono>
#include <cstdio>
#include <map>

#include <QFile>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Reorganisation.h"
#include "yearend/Festschreibung.h"
#include "yearend/Jahresarchiv.h"
#include "yearend/Jahreswechsel.h"
#include "yearend/Journalsicherung.h"
#include "yearend/Konsolidierung.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

bool alleOk = true;

void Zeigen(const char* name, double sekunden, double ziel, bool gleich)
{
    std::printf("%-44s %7.3f s  (Ziel: unter %.2f s)   Ergebnis wie erwartet: %s\n", name, sekunden, ziel, gleich ? "ja" : "NEIN");
    alleOk = alleOk && gleich && sekunden < ziel;
}

long Zahl(dao::Database& db, const QString& sql)
{
    return long(db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly)->Value(0).toLong());
}

// Σ (ABSoll − ABHaben + months) of the carried accounts in a year, exactly.
Currency Vortragssumme(dao::Database& db, int16_t jahr, bool nurAnfang)
{
    dao::RecordsetPtr rs = db.OpenRecordset(KontenAbfrageSQL(true) + QStringLiteral(" WHERE Konten.Saldierung = TRUE AND Kontenwerte.Buchungsjahr = ")
                                                + QString::number(jahr),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    Currency summe;
    for (; !rs->Eof(); rs->MoveNext()) {
        summe += dao::BetragOderNull(rs->Value(QStringLiteral("ABSoll"))) - dao::BetragOderNull(rs->Value(QStringLiteral("ABHaben")));
        if (!nurAnfang)
            for (int16_t m = 1; m <= 12; ++m)
                summe += dao::BetragOderNull(rs->Value(MonatSollFeld(m))) - dao::BetragOderNull(rs->Value(MonatHabenFeld(m)));
    }
    return summe;
}

// The process's peak resident memory in MB (VmHWM).
double SpitzeMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmHWM:"))
            return z.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Lines of a text file.
long Zeilen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    long n = 0;
    while (!f.atEnd()) {
        f.readLine();
        ++n;
    }
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QZBUCH_SHARE"))
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);   // the delivered export template and DTD
    QApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    Buchungserwartung e;
    const Generatormandant mandant = GeneratormandantÖffnen(dir.path(), Buchungsgenerator{anzahl}, e);
    if (!mandant.Datenbank)
        return 1;
    Meldungsskript still;
    dao::Database& db = *mandant.Datenbank;
    auto start = Uhrzeit::now();
    BuchungsReorganisation(false, false);
    std::printf("%d Buchungen geschrieben und 2024 verbucht: %.2f s\n", anzahl, mandant.Schreibzeit + Sekunden(start));
    const long jahr2024 = Zahl(db, QStringLiteral("SELECT Count(*) FROM Journal WHERE Year(Belegdatum) = 2024"));

    // Counting one month, against a plain count of the same month.
    start = Uhrzeit::now();
    const long basisMärz = Zahl(db, QStringLiteral("SELECT Count(*) FROM Journal WHERE Year(Belegdatum) = 2024 AND Month(Belegdatum) = 3"));
    const double basis = Sekunden(start);
    start = Uhrzeit::now();
    const auto z = BuchungenZählen(3);
    Zeigen("Buchungen eines Monats zählen:", Sekunden(start), 0.02, z && z->Gesamt == basisMärz && z->Offen == basisMärz && basisMärz > 0);
    std::printf("  (Basis Count über Year/Month: %.3f s)\n", basis);

    // Backup of the whole journal.
    const QString datei = dir.filePath(QStringLiteral("JOUR0001.MDB"));
    start = Uhrzeit::now();
    const bool gesichert = JournalSichern(datei, true, Auswahlbedingung{});
    const double sicherung = Sekunden(start);
    {
        dao::DatabasePtr f = ArbeitsbereichHolen().OpenDatabase(datei, false, true);
        const bool gleich = gesichert && Zahl(*f, QStringLiteral("SELECT Count(*) FROM Journal")) == anzahl
                            && Zahl(*f, QStringLiteral("SELECT Count(*) FROM Splittbuchungen")) == Zahl(db, QStringLiteral("SELECT Count(*) FROM Splittbuchungen"));
        f->Close();
        Zeigen("Sicherung des ganzen Journals:", sicherung, 5, gleich);
    }

    // Restore of 2024 with deletion and re-posting: the same bookings and account values again.
    const Currency vorher = Vortragssumme(db, 2024, false);
    {
        Meldungsskript ja({vbYes, vbNo, vbOK});
        start = Uhrzeit::now();
        const bool ok = JournalRücksichern(datei, true, Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31)));
        const double zeit = Sekunden(start);
        Zeigen("Rücksicherung 2024 mit Neuverbuchung:", zeit, 20,
               ok && Zahl(db, QStringLiteral("SELECT Count(*) FROM Journal")) == anzahl && Vortragssumme(db, 2024, false) == vorher);
    }

    // Locking of the fiscal year 2024.
    start = Uhrzeit::now();
    const Festschreibungsergebnis f = FestschreibungAusführen(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31));
    Zeigen("Festschreibung des Geschäftsjahres 2024:", Sekunden(start), 2,
           f.Erfolg && f.Anzahl == jahr2024 && Zahl(db, QStringLiteral("SELECT Count(*) FROM Journal WHERE StapelNr = -1")) == jahr2024);

    // Raise with the carry-forward of the 300 accounts.
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    start = Uhrzeit::now();
    const bool vorgetragen = SaldenVortragen(jahr, boxen);
    const double vortrag = Sekunden(start);
    Zeigen("Saldenvortrag von 300 Konten:", vortrag, 1, vorgetragen && jahr == 2025 && Vortragssumme(db, 2025, true) == vorher);

    // Year archive of 2024 (the year left) with the tax-audit export: the archive holds the year's bookings, the
    // journal's CSV file one line more (the column names), and every account sheet ends at the
    // account's closing balance.
    {
        Jahresarchivangaben a;
        a.Jahr = 2024;
        start = Uhrzeit::now();
        JahresarchivErstellen(a);
        const double zeit = Sekunden(start);
        const double spitze = SpitzeMB();
        bool gleich = a.AccessDateien == JahresarchivPfad(2024) && OffenerMandant().MandantDatenbank
                      && Zeilen(GDPdUExportordner(2024) + QStringLiteral("Journal.csv")) == jahr2024 + 1;
        if (gleich) {
            dao::DatabasePtr arch = ArbeitsbereichHolen().OpenDatabase(a.AccessDateien, false, true);
            gleich = Zahl(*arch, QStringLiteral("SELECT Count(*) FROM Journal")) == jahr2024
                     && Zahl(*arch, QStringLiteral("SELECT Count(*) FROM [KontoblättermitBuchungen]")) > jahr2024;
            std::map<QString, Currency> letzter;
            dao::RecordsetPtr b = arch->OpenRecordset(QStringLiteral("SELECT AusgabeKontoNr, Neusaldo FROM [KontoblättermitBuchungen]"),
                                                      dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
            for (; !b->Eof(); b->MoveNext())
                letzter[b->Value(0).toString()] = dao::BetragOderNull(b->Value(1));
            dao::RecordsetPtr k = arch->OpenRecordset(QStringLiteral("SELECT KontoNr, Endsaldo FROM KontenmitKontenwerte"),
                                                      dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
            for (; !k->Eof(); k->MoveNext()) {
                const auto it = letzter.find(k->Value(0).toString());
                if (it != letzter.end() && it->second != dao::BetragOderNull(k->Value(1)))
                    gleich = false;
            }
            gleich = gleich && !letzter.empty();
            b.reset();
            k.reset();
            arch->Close();
        }
        Zeigen("Jahresarchiv 2024 mit GDPdU-Export:", zeit, 20, gleich && spitze < 300);
        std::printf("  (Spitze des Speichers im ganzen Lauf: %.0f MB, Ziel: unter 300 MB)\n", spitze);
    }

    // Consolidation of three clients of a fifth each.
    MandantSchließen();
    for (int16_t nr = 2; nr <= 4; ++nr) {
        Buchungserwartung ek;
        if (!GeneratormandantÖffnen(dir.path(), Buchungsgenerator{anzahl / 5}, ek, nr).Datenbank)
            return 1;
        MandantSchließen();
    }
    if (!BenchmandantÖffnen(dir.path(), 5))
        return 1;
    Konsolidierungsoptionen o;
    o.JournalZusammenfassen = true;
    o.WarnungBeiDaten = false;
    o.Mandantenliste = QStringLiteral("2-4");
    o.VonJahr = Variant(int16_t(2023));
    o.BisJahr = Variant(int16_t(2024));
    Konsolidierungsergebnis k;
    {
        Meldungsskript ja({vbYes, vbOK});
        start = Uhrzeit::now();
        KonsolidierungAusführen(o, {}, &k);
        Zeigen("Konsolidierung von drei Mandanten:", Sekunden(start), 15,
               k.Mandanten == 3 && k.Buchungen == 3L * (anzahl / 5)
                   && Zahl(*OffenerMandant().MandantDatenbank, QStringLiteral("SELECT Count(*) FROM Journal")) == 3L * (anzahl / 5));
    }
    MandantSchließen();
    std::printf("Alle Ergebnisse wie erwartet und in der Zeit: %s\n", alleOk ? "ja" : "NEIN");
    return alleOk ? 0 : 2;
}
