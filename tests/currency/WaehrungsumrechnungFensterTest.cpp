// The window "Währungsumrechnung": computing shows the values of the range and removes nothing,
// posting writes the months; and its opening from the GuV statement with Ctrl+W.
#include <QFont>
#include <QLabel>
#include <QLineEdit>

#include "Fensterumgebung.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "currency/fenster/Waehrungsumrechnung.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"
#include "xpbutton/QZXPButton.h"

namespace {

// Fixture for an open client with four bookings on account 1200. Numbers 1 and 2 carry the cost
// centres 10 and 20, number 3 has none, and number 4 is an earlier revaluation, marked by the
// Buchungsart UW. The cells, messages and journal rows expected below follow from these four, so a
// changed amount or date here shifts them.
class WährungsumrechnungFenster : public Fensterumgebung {
protected:
    void SetUp() override
    {
        Fensterumgebung::SetUp();
        OffenerMandant().AktuelleNachkommastellen = 2;
        // An UPDATE on missing rows changes nothing, so both accounts must already exist when this
        // runs.
        db().Execute(QStringLiteral("UPDATE Konten SET Auswertungsart = 'G' WHERE KontoNr IN ('4400', '8400')"));
        // 10 and 20 are used by the bookings; 99 has no bookings and is the value the tests type
        // in third place.
        for (double k : {10.0, 20.0, 99.0})
            testutil::ZeileEinfügen(db(), QStringLiteral("Kostenstellen"), {{QStringLiteral("Kostenstelle"), Variant(k)}});
        kosten(1, D(2024, 1, 10), "4400", Variant(10.0), "1000", true);
        kosten(2, D(2024, 2, 15), "8400", Variant(20.0), "250", false);
        kosten(3, D(2024, 2, 20), "4400", Variant::null(), "5", true);
        kosten(4, D(2024, 1, 31), "4400", Variant(10.0), "1", true, "UW");
    }

    // Writes one booking of nr between 1200 and gegen. ea is true for an expense, which the grid
    // shows with S, and false for income, shown with H. art left out stores null, which marks an
    // ordinary booking.
    void kosten(int32_t nr, Date datum, const char* gegen, const Variant& kst, const char* netto, bool ea, const char* art = nullptr)
    {
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = datum;
        b.EA = ea;
        b.Ausgangskonto = "1200";
        b.Gegenkonto = gegen;
        // Gross equals net, so no tax share enters the expected sums.
        b.Brutto = b.Netto = C(netto);
        testutil::BuchungSchreiben(db(), b,
                                   {{QStringLiteral("Kostenstelle"), kst}, {QStringLiteral("Buchungsart"), art ? Variant(art) : Variant::null()}});
    }

    // The data the window is opened with. The year is always 2024; von is passed on unchecked, so
    // that a test can hand in 0.
    QVariant daten(int von, int bis) const
    {
        return QVariantMap{{QStringLiteral("Schrift"), QFont(QStringLiteral("DejaVu Sans"), 10)},
                           {QStringLiteral("ErsterMonat"), von},
                           {QStringLiteral("LetzterMonat"), bis},
                           {QStringLiteral("Jahr"), 2024}};
    }

    // Counts all rows, revaluations included, so a deleted UW booking shows up as 3.
    long journal() { return Feld(QStringLiteral("SELECT COUNT(*) FROM Journal")).toLong(); }
};

TEST_F(WährungsumrechnungFenster, BerechnenZeigtDieWerteUndSchliessenLaesstDasJournal)
{
    Testskript s({vbOK});   // the bookings without cost centre
    Zeigen<Währungsumrechnung>(QStringLiteral("Währungsumrechnung"), [&](Währungsumrechnung& w) {
        EXPECT_EQ(w.ErsterMonat, 1);   // 0 became 1
        EXPECT_EQ(w.Gitterüberschrift->text(), QStringLiteral("Umbewertung Kostenstellen (noch keine Werte berechnet)"));
        // Button 2 posts and button 1 computes. Posting is locked until values exist; after
        // computing the two swap, as checked further down.
        EXPECT_FALSE(w.Commask1[2]->isEnabled());
        EXPECT_FALSE(w.Commask1[1]->PictureNormal().isNull());
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Waehrungsumrechnung_vorher")).isEmpty());
        w.Kurs->setFocus();
        // Marks whatever the field already holds, so that the typed factor replaces it and is not
        // added to it.
        QTest::keyClick(w.Kurs, Qt::Key_A, Qt::ControlModifier);
        Tippen(QStringLiteral("1,1"), Qt::Key_Return);
        // Return moves the focus on. The next two inputs rely on this, because Tippen is not told
        // which control to use.
        EXPECT_EQ(QApplication::focusWidget(), w.Umbewertungskonto);
        Tippen(QStringLiteral("2000"), Qt::Key_Return);
        Tippen(QStringLiteral("99"), Qt::Key_Return);
        w.Commask1_Click(1);
        EXPECT_EQ(w.Gitterüberschrift->text(), QStringLiteral("Umbewertung Gesamtwerte 1 - 3/2024 (ohne Monatsaufschlüsselung)"));
        TDBGrid& g = *w.TDBGrid1;
        // One row for each of 4400 and 8400, one column for each cost centre after the account.
        // Booking 3 has no cost centre and adds neither a column nor an amount: the cell for 4400
        // shows 1.000,00, not 1.005,00.
        ASSERT_EQ(g.ZeilenAnzahl(), 2);
        EXPECT_EQ(g.Columns(1).Caption, QStringLiteral("10"));
        EXPECT_EQ(g.Columns(2).Caption, QStringLiteral("20"));
        EXPECT_EQ(g.CellText(0, g.ZeilenBookmark(0)), QStringLiteral("4400"));
        EXPECT_EQ(g.CellText(1, g.ZeilenBookmark(0)), QStringLiteral("1.000,00 S"));   // the earlier revaluation left out
        EXPECT_EQ(g.CellText(2, g.ZeilenBookmark(1)), QStringLiteral("250,00 H"));
        EXPECT_TRUE(w.Commask1[2]->isEnabled());
        EXPECT_FALSE(w.Commask1[1]->isEnabled());
        // Exactly one message, and the first booking it names is number 3.
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(
            QStringLiteral("Achtung! Es wurden Buchungen ohne Kostenstelle (leer oder 0) auf GuV-Konten festgestellt!\r\n\r\n"
                           "Buchung vom: 20.02.2024  Belegnummer: B3")));
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Waehrungsumrechnung_berechnet")).isEmpty());
        w.Commask1_Click(0);
    }, daten(0, 3));
    EXPECT_EQ(journal(), 4);   // the earlier revaluation is still there
    // Both inputs are kept although nothing was posted, the factor with its German comma.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("WährungsumrechnungFaktor")), QStringLiteral("1,1"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("WährungsumrechnungAusgleichskonto")), QStringLiteral("2000"));
    // The range 1 to 3 of the window must not remain as the client's own period, which still
    // covers the whole year.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, D(2024, 1, 1));
    EXPECT_EQ(OffenerMandant().ZeitraumBis, D(2024, 12, 31));
}

// The one scripted answer is for the warning about booking 3. Posting itself must ask nothing, or
// the count of texts below would differ.
TEST_F(WährungsumrechnungFenster, VerbuchenSchreibtJeMonatUndSchliesst)
{
    Testskript s({vbOK});
    Zeigen<Währungsumrechnung>(QStringLiteral("Währungsumrechnung"), [&](Währungsumrechnung& w) {
        w.Kurs->setFocus();
        Tippen(QStringLiteral("1,1"), Qt::Key_Return);
        Tippen(QStringLiteral("2000"), Qt::Key_Return);
        Tippen(QStringLiteral("99"), Qt::Key_Return);
        w.Commask1_Click(1);
        // Only possible after computing, which unlocks this button. Posting closes the window
        // itself, so no click on button 0 follows.
        w.Commask1_Click(2);
        EXPECT_FALSE(w.isVisible());
    }, daten(1, 3));
    EXPECT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" | ")).toStdString();   // the warning only
    // January replaced, February new.
    QStringList uw;
    // Sorted by number, because the list is compared in order. March has no bookings and therefore
    // must give no row.
    for (auto rs = db().OpenRecordset(QStringLiteral("SELECT LfdNr, Belegdatum FROM Journal WHERE Buchungsart = 'UW' ORDER BY LfdNr"),
                                      dao::RecordsetTyp::Snapshot);
         !rs->Eof(); rs->MoveNext())
        uw << rs->Value(0).toString() + u'/' + rs->Value(1).toDate().toGerman();
    // The earlier revaluation 4 is gone and its number taken by the new January booking.
    EXPECT_EQ(uw, (QStringList{QStringLiteral("4/31.01.2024"), QStringLiteral("5/29.02.2024")}));
    // 1000 at a factor of 1,1 gives a difference of 1000 x 0,1 = 100. Had the old revaluation of 1
    // counted as well, it would be 100,10.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Brutto FROM Journal WHERE LfdNr = 4")), C("100"));
}

} // namespace

#include "core/Einstellungsdatei.h"

namespace {

TEST_F(WährungsumrechnungFenster, SchalterAusDerEinstellungsdatei)
{
    struct Fall {
        const char* wert;   // nullptr: no key
        bool an;
    };
    // The case without a key must stay first: the later ones write the key and nothing removes it
    // in between.
    const Fall fälle[] = {{nullptr, false}, {"1", true}, {"0", false}};
    for (const Fall& f : fälle) {
        if (f.wert)
            IniSchreiben(QString(), QStringLiteral("Optionen"), QStringLiteral("Zusatzfunktionen"), QString::fromUtf8(f.wert));
        ::Optionen().ZusatzfunktionenAktiv = !f.an;
        // The switch was set to the opposite of the expected value just before, so a read that
        // leaves it untouched fails. Without a key, for instance, it starts as true and must come
        // out false.
        OptionenLesen(1080);
        EXPECT_EQ(::Optionen().ZusatzfunktionenAktiv, f.an) << (f.wert ? f.wert : "-");
    }
    ::Optionen().ZusatzfunktionenAktiv = false;
}

} // namespace

#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "reports/statements/fenster/GuvBilanz.h"

namespace {

// Ctrl+W in the GuV statement opens the revaluation of its year and months only while the
// additional functions are switched on; afterwards the statement is shown again.
TEST_F(WährungsumrechnungFenster, StrgWInDerGuVOeffnetDieUmbewertungNurMitSchalter)
{
    Meldungsskript still;
    auto* guv = new GuvBilanz;
    guv->Daten(true);
    guv->Laden();
    QMdiSubWindow* rahmen = mdi->addSubWindow(guv);
    // Closing the frame deletes it together with the statement inside. The QPointer then turns
    // null, which is how the loop notices an unwanted close.
    rahmen->setAttribute(Qt::WA_DeleteOnClose);
    rahmen->show();
    QApplication::processEvents();
    QPointer<GuvBilanz> offen(guv);
    QApplication::setActiveWindow(haupt.get());
    // Focus and shortcuts depend on the active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(haupt.get(), 60000));
    for (const bool an : {false, true}) {
        SCOPED_TRACE(an ? "an" : "aus");
        ::Optionen().ZusatzfunktionenAktiv = an;
        // Set anew in each pass, since the dialog takes the focus away.
        guv->TDBGrid1[0]->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(guv->isAncestorOf(QApplication::focusWidget()));
        bool gezeigt = false;
        // The handler has to be in place before the key is sent, because it serves the dialog that
        // the key opens.
        if (an)
            ImDialog(QStringLiteral("Währungsumrechnung"), [&](QDialog& d) {
                gezeigt = true;
                auto& w = dynamic_cast<Währungsumrechnung&>(d);
                // The values come from the statement, which here covers the client's full year.
                EXPECT_EQ(w.Jahr, 2024);
                EXPECT_EQ(w.ErsterMonat, 1);
                EXPECT_EQ(w.LetzterMonat, 12);
                w.Commask1_Click(0);
            });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        // The frame's close shortcut of the same keys does not take them from the statement.
        ASSERT_TRUE(offen) << "Ctrl+W closed the statement";
        EXPECT_EQ(gezeigt, an);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    ::Optionen().ZusatzfunktionenAktiv = false;
    rahmen->close();
    QApplication::processEvents();
}

} // namespace
