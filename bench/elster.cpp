// Electronic returns without the tax administration's library: building a pre-return of 40
// Kennzahlen and checking it against the delivered schema through the substitute (transfer header,
// well-formedness, headers, schema), and the search for certificate files in a tree of 20 000
// files. Each is checked against a baseline that does the plain work (reading the same document
// with a stream reader; listing the same tree) and against its own expected result.
// Run: build/bench/bench_elster
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "base/ArrayObjekt.h"
#include "tax/elster/ElsterEinstellungen.h"
#include "tax/elster/ElsterErsatz.h"
#include "tax/elster/UStVADaten.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// Collects the verdict of every measurement and becomes the exit code.
bool alleOk = true;

// Prints one line and records the verdict. A wrong result or a time at or above the target fails
// the whole run; the baseline is only shown for comparison.
void Zeigen(const char* name, double wert, double ziel, const char* einheit, double basis, bool richtig)
{
    std::printf("%-48s %8.3f %s  (Ziel: unter %.0f %s)   Basis: %8.3f %s   Ergebnis richtig: %s\n", name, wert, einheit, ziel, einheit, basis,
                einheit, richtig ? "ja" : "NEIN");
    alleOk = alleOk && richtig && wert < ziel;
}

const int Kennzahlen[] = {21, 35, 36, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 59, 60,
                          61, 62, 63, 64, 65, 66, 67, 68, 69, 73, 74, 76, 77, 78, 79, 80, 81, 83, 84, 85};

// The returned record keeps a pointer to k, not a copy, so k has to outlive it.
UStVAAnmeldung Anmeldung(const ArrayObjekt& k)
{
    UStVAAnmeldung a;
    a.Jahr = 2026;
    a.Zeitraum = 41;
    a.Empfaenger = QStringLiteral("2893");
    a.Steuernummer = QStringLiteral("2893081508152");
    a.HerstellerID = QStringLiteral("74931");
    a.ProduktVersion = QStringLiteral("36.0.2");
    // The ampersand, the umlauts and the euro sign make the document depend on proper escaping and
    // encoding.
    a.Name = QStringLiteral("Müller & Söhne €");
    a.Strasse = QStringLiteral("Hauptstraße 1");
    a.PLZ = QStringLiteral("70173");
    a.Ort = QStringLiteral("Stuttgart");
    a.Kennzahlen = &k;
    a.Erstellungsdatum = Date::fromYmd(2026, 4, 10);
    return a;
}

// Builds and checks one document; the substitute's code.
int32_t BauenUndPrüfen(ElsterErsatz& e, const UStVAAnmeldung& a)
{
    const QByteArray daten = UStVADatenteil(a);
    const int32_t th = e.EricRueckgabepufferErzeugen();
    if (e.EricCreateTH(daten, QStringLiteral("ElsterAnmeldung"), QStringLiteral("UStVA"), QStringLiteral("send-NoSig"), QString(),
                       a.HerstellerID, QStringLiteral("Absender"), QStringLiteral("36.0"), QString(), th)
        != 0)
        return -1;
    // The content is fetched into xml before the buffer is given back, since the handle is no
    // longer valid afterwards.
    const QByteArray xml = e.EricRueckgabepufferInhalt(th);
    e.EricRueckgabepufferFreigeben(th);
    const int32_t r = e.EricRueckgabepufferErzeugen(), an = e.EricRueckgabepufferErzeugen();
    // Passes only the flag for validation, with no further settings. The two buffers for the
    // answers are released before the code is returned.
    const int32_t code = e.EricBearbeiteVorgang(xml, UStVADatenartVersion(a.Jahr), EricFlag::Validieren, nullptr, nullptr, 0, r, an);
    e.EricRueckgabepufferFreigeben(r);
    e.EricRueckgabepufferFreigeben(an);
    return code;
}

void Dokument()
{
    // Rows run from 1 to 40; column 0 holds the Kennzahl and column 1 its value. Row 1 is 21 with
    // 100000, row 40 is 85 with 100039.
    ArrayObjekt k(1, int(std::size(Kennzahlen)), 0, 1);
    for (int i = 0; i < int(std::size(Kennzahlen)); ++i) {
        k.SetValue(i + 1, 0, Variant(Kennzahlen[i]));
        k.SetValue(i + 1, 1, Variant(100000 + i));
    }
    // Built once before the clock starts, so the cost of constructing it stays out of the time per
    // document.
    ElsterErsatz e(QString::fromUtf8(QZ_SHARE_QUELLE) + QStringLiteral("elster/"));
    const UStVAAnmeldung a = Anmeldung(k);
    const int runden = 200;
    bool richtig = true;
    auto t = Uhrzeit::now();
    // After a first failure the && skips the remaining rounds. The time is then too short, but the
    // line already reports NEIN.
    for (int i = 0; i < runden; ++i)
        richtig = richtig && BauenUndPrüfen(e, a) == 0;
    // A mean over the rounds, not a median: 2 s for 200 documents would give 10 ms.
    const double ms = Sekunden(t) * 1000 / runden;
    // A document with a Kennzahl the form does not have is refused.
    ArrayObjekt falsch(1, 1, 0, 1);
    falsch.SetValue(1, 0, Variant(12));
    falsch.SetValue(1, 1, Variant(125));
    // Expects this very code, so a refusal for another reason does not pass as the right answer.
    richtig = richtig && BauenUndPrüfen(e, Anmeldung(falsch)) == EricCode::Plausibilitaetsfehler;
    // Baseline: the same document read element by element.
    t = Uhrzeit::now();
    int elemente = 0;
    for (int i = 0; i < runden; ++i) {
        // The data part is built anew in each round, so the baseline contains building as well as
        // reading.
        QXmlStreamReader r(UStVADatenteil(a));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement)
                ++elemente;
    }
    const double basis = Sekunden(t) * 1000 / runden;
    // More elements than Kennzahlen per document shows that the reader got through the content and
    // did not stop early at an error.
    richtig = richtig && elemente / runden > int(std::size(Kennzahlen));
    Zeigen("UStVA mit 40 Kennzahlen bauen und prüfen", ms, 20, "ms", basis, richtig);
}

void Suche()
{
    QTemporaryDir dir;
    const QString w = dir.path() + QLatin1Char('/');
    int erwartet = 0;
    for (int o = 0; o < 200; ++o) {
        // Spreads the 200 folders over ten parents: folder 45 becomes o2/u45/.
        const QString ordner = w + QStringLiteral("o%1/u%2/").arg(o / 20).arg(o);
        QDir().mkpath(ordner);
        for (int f = 0; f < 100; ++f) {
            // One hit in every second folder, 100 in all. Other files end in .pfx too, such as
            // datei_7.pfx, but lack the ab, so a search that looked only at the ending would find
            // too many.
            const bool treffer = f == 0 && o % 2 == 0;
            erwartet += treffer;
            QFile d(ordner + (treffer ? QStringLiteral("ab_%1.pfx").arg(o) : QStringLiteral("datei_%1.%2").arg(f).arg(f % 7 == 0 ? "pfx" : "txt")));
            // Opening for writing is enough to create the file; it stays empty and is closed when
            // d goes out of scope.
            d.open(QIODevice::WriteOnly);
        }
    }
    auto t = Uhrzeit::now();
    const auto funde = ZertifikateSuchen(w, QStringLiteral(".pfx"), QStringLiteral("ab"));
    const double s = Sekunden(t);
    t = Uhrzeit::now();
    int dateien = 0;
    for (QDirIterator it(w, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++dateien;
    const double basis = Sekunden(t);
    // The count of the plain listing also proves that the tree is complete: 200 folders of 100
    // files.
    Zeigen("Zertifikate in 20 000 Dateien suchen", s, 2, "s", basis, int(funde.size()) == erwartet && dateien == 20000);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Dokument();
    Suche();
    return alleOk ? 0 : 1;
}
