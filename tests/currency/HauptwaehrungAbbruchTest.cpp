// A change of the main currency killed at random moments: the client file stays whole, the account
// values agree with a rebuild from the journal, and the file holds either the books in the old
// currency or the finished change (journal, client record and account values), never a converted
// journal beside values in the old currency. QZ_ABBRUCHPROBE_VERSUCHE=n runs n kills in place of
// three.
#include <QDir>

#include <gtest/gtest.h>

#include "Abbruchprobe.h"
#include "Kontenwerteabgleich.h"
#include "WaehrungsumrechnungTestHilfe.h"
#include "currency/Hauptwaehrungswechsel.h"
#include "platform/dao/Transaktion.h"

namespace {

class HauptwährungAbbruchTest : public WährungsmandantUmgebung {
protected:
    QStringList Stand()
    {
        return testutil::Abbild(db(), QStringLiteral("SELECT Hauptwährung FROM Mandant"))
               + testutil::Abbild(db(), QStringLiteral("SELECT LfdNr, Brutto, Netto, Währung FROM Journal ORDER BY LfdNr"))
               + testutil::KontenwerteAbbild(db());
    }
};

TEST_F(HauptwährungAbbruchTest, AKilledChangeLeavesTheBooksBeforeOrAfterIt)
{
    // 1 USD = 0.9 EUR; 2000 bookings over 2024 and 2025 in EUR and USD, posted.
    Kurs("USD", 0.9, "EUR", D(2024, 1, 1));
    {
        dao::Transaktion t(ArbeitsbereichHolen());
        for (int32_t nr = 1; nr <= 2000; ++nr) {
            const QString betrag = QStringLiteral("%1.%2").arg(10 + nr % 700).arg(nr % 100, 2, 10, QChar(u'0'));
            const QByteArray b = betrag.toLatin1();
            if (nr % 3 == 0)
                Buchung(nr, D(2024 + nr % 2, 1 + nr % 12, 1 + nr % 28), Variant("USD"), b.constData(), "1", "1", "0", "B", "0", nullptr,
                        0.9);
            else
                Buchung(nr, D(2024 + nr % 2, 1 + nr % 12, 1 + nr % 28), Variant("EUR"), b.constData(), b.constData(), b.constData(),
                        "0");
        }
        t.Commit();
    }
    {
        Meldungsskript still({}, [](const QString&) {});
        ASSERT_TRUE(BuchungsReorganisation(false, true));
    }
    ASSERT_EQ(testutil::KontenwerteGegenNeuaufbau(db()).join(u'\n').toStdString(), "");

    const Kurstabelle kurse = Kurse();
    MandantSchließen();
    const testutil::Dateistand datei = testutil::Dateistand::Lesen(Pfad(1));
    const QStringList alt = testutil::StandNachÖffnen(1, [&] { return Stand(); });
    ASSERT_TRUE(datei.Zurücklegen());

    QStringList fertig;
    testutil::Abbruchprobe probe(1, [&] {
        // Yes to the change, no to opening balances and master data; every later box with its
        // cancel button.
        Meldungsskript still({vbYes, vbNo, vbNo}, [](const QString&) {});
        Währungswechsel w;
        w.Neu = QStringLiteral("USD");
        w.NeueStellen = 2;
        w.Rundungskonto = QStringLiteral("2000");
        const Währungswechselergebnis e = HauptwährungUmstellen(kurse, w);
        return e.Umgestellt && e.Neuverbucht ? 0 : 3;
    });
    const testutil::Abbruchergebnis e = probe.Laufen(
        testutil::AbbruchprobeVersuche(3), [&] { ASSERT_TRUE(datei.Zurücklegen()); },
        [&](bool) { return testutil::MandantPrüfen(1, Pfad(1), [&] { return Stand(); }, alt, fertig); });
    ASSERT_FALSE(fertig.isEmpty());
    // A kill while the safety copy was made leaves its working copy; the next opening of the
    // client removed it, the run being over.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".QZBU001.MDB.kopie-*")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(fertig.first(), QStringLiteral("USD"));
    EXPECT_TRUE(e.Befunde.isEmpty()) << e.Bericht(QStringLiteral("main-currency change")).toStdString();
    std::cout << e.Bericht(QStringLiteral("main-currency change")).toStdString() << std::endl;
}

}  // namespace
