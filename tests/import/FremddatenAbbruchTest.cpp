// A foreign-data import of bookings killed at random moments: the client file stays whole, the
// account values agree with a rebuild from the journal, and the file holds either the books before
// the import or the finished import (journal and account values), never a journal without its
// values. QZ_ABBRUCHPROBE_VERSUCHE=n runs n kills in place of three.
#include <gtest/gtest.h>

#include "Abbruchprobe.h"
#include "Buchungsschreiber.h"
#include "Kontenwerteabgleich.h"
#include "MandantUmgebung.h"
#include "import/fremddaten/Fremddatenimport.h"

namespace {

class FremddatenAbbruchTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        for (const char* nr : {"1200", "4210", "8400"})
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(nr)},
                                     {QStringLiteral("Bezeichnung"), QStringLiteral("Konto ") + QString::fromUtf8(nr)},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(nr[0] == '8' ? "E" : nr[0] == '4' ? "A" : "B")}});
    }

    // A text file of `n` bookings over 2024 and 2025 (so that every year is posted anew).
    Fremdimportangaben Angaben(const QString& name, int n, int versatz)
    {
        QByteArray inhalt = "Belegdatum;Ausgangskonto;Gegenkonto;Brutto;Rechenart;Buchungstext\n";
        for (int i = 0; i < n; ++i)
            inhalt += QStringLiteral("%1.%2.%3;1200;%4;%5,%6;B;Zeile %7\n")
                          .arg(1 + (i + versatz) % 28, 2, 10, QChar(u'0'))
                          .arg(1 + (i + versatz) % 12, 2, 10, QChar(u'0'))
                          .arg(i % 2 ? 2025 : 2024)
                          .arg(i % 3 ? QStringLiteral("8400") : QStringLiteral("4210"))
                          .arg(10 + (i * 7 + versatz) % 900)
                          .arg((i * 13) % 100, 2, 10, QChar(u'0'))
                          .arg(i + versatz)
                          .toUtf8();
        const QString pfad = dir.file(name);
        EXPECT_TRUE(testutil::writeFile(pfad, inhalt));
        Fremdimportangaben a;
        a.Datei = pfad;
        a.Ziel = Fremdziel::Journal;
        a.Quellfelder = TextQuellfelderLesen(pfad, a.Optionen);
        a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder);
        return a;
    }

    // Journal and account values, the picture of a state.
    QStringList Stand()
    {
        return testutil::Abbild(db(), QStringLiteral("SELECT LfdNr, Belegdatum, Brutto, Buchungstext FROM Journal ORDER BY LfdNr"))
               + testutil::KontenwerteAbbild(db());
    }
};

TEST_F(FremddatenAbbruchTest, AKilledImportLeavesTheBooksBeforeOrAfterIt)
{
    // The books before: an import of 300 bookings, posted.
    {
        Meldungsskript still({}, [](const QString&) {});
        const Fremdimportergebnis e = FremddatenImportierenUndBuchen(Angaben(QStringLiteral("alt.csv"), 300, 0));
        ASSERT_EQ(e.Importiert, 300) << e.Text.toStdString();
    }
    ASSERT_EQ(testutil::KontenwerteGegenNeuaufbau(db()).join(u'\n').toStdString(), "");

    const Fremdimportangaben neu = Angaben(QStringLiteral("neu.csv"), 3000, 300);
    MandantSchließen();
    const testutil::Dateistand datei = testutil::Dateistand::Lesen(Pfad(1));
    const QStringList alt = testutil::StandNachÖffnen(1, [&] { return Stand(); });
    ASSERT_TRUE(datei.Zurücklegen());

    QStringList fertig;
    testutil::Abbruchprobe probe(1, [&] {
        Meldungsskript still({}, [](const QString&) {});
        const Fremdimportergebnis e = FremddatenImportierenUndBuchen(neu);
        return e.Importiert == 3000 ? 0 : 3;
    });
    const testutil::Abbruchergebnis e = probe.Laufen(
        testutil::AbbruchprobeVersuche(3), [&] { ASSERT_TRUE(datei.Zurücklegen()); },
        [&](bool) { return testutil::MandantPrüfen(1, Pfad(1), [&] { return Stand(); }, alt, fertig); });
    EXPECT_EQ(fertig.size(), alt.size() + 3000);   // the bookings; the same account-value rows
    EXPECT_TRUE(e.Befunde.isEmpty()) << e.Bericht(QStringLiteral("foreign-data import")).toStdString();
    std::cout << e.Bericht(QStringLiteral("foreign-data import")).toStdString() << std::endl;
}

}  // namespace
