// The dialogs of the journal tools offscreen: booking history, search and replace, entry-date repair.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <map>

#include "BuchungsUmgebung.h"
#include "booking/fenster/BuchungsHistorie.h"
#include "booking/fenster/ErfassungsdatumKorrektur.h"
#include "booking/fenster/SuchenErsetzen.h"
#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"

namespace {

// Shows the journal tool dialogs on screen with real data and drives them as a user would. The
// cases write bookings into the fixture's database, open the dialog, look up its widgets by object
// name, click or type, and then check both the messages and the rows left in the Journal. A
// Testskript supplies the answers to message boxes and records their texts, so it has to exist
// before the click or call that raises them. Data and options must be in place before the dialog
// is filled, because the counts and lists are taken from them.
class JournalwerkzeugeFensterTest : public BuchungsUmgebung {
protected:
    // findChild searches the whole child tree and matches type and object name together, so a
    // correct name with the wrong T counts as missing too. The failure message carries the name,
    // because the line reported is the one in here and not the caller's.
    template <typename T>
    static T* Element(QWidget& f, const QString& name)
    {
        T* w = f.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Writes the booking and then posts it to the accounts, so that a later change has amounts to
    // move: 119,00 on 1200 against 100,00 on 8400 and 19,00 on 1776. The ASSERT only leaves this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as well.
    void Gebucht(int32_t nr, Date datum)
    {
        testutil::BuchungSchreiben(db(), {nr, datum, false, "1200", "8400", "1776", Eur("119,00"), Eur("100,00"), Eur("19,00"), false},
                                   {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Verkauf %1").arg(nr))}});
        // The pair is loaded from the stored row and not from the literals above, so posting works
        // with what the Journal really holds.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                                     {Variant(nr)});
        Buchungspaar paar;
        BuchungsWerteLaden(2, paar, *rs);
        Testskript s;
        ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    }
};

TEST_F(JournalwerkzeugeFensterTest, BuchungshistorieZeigtDieVersionen)
{
    Buchung(12, Date::fromYmd(2024, 3, 1), Eur("50,00"), {{QStringLiteral("HistorieVorhanden"), Variant(true)}});
    // The version number h also serves as the day of the change date and as part of text and
    // amount, so a row in the grid can be told by its text: version 3 is dated 3 March and reads
    // "Fassung 3".
    for (int32_t h = 1; h <= 3; ++h)
        testutil::ZeileEinfügen(db(), QStringLiteral("JournalHistorie"),
                                {{QStringLiteral("LfdNr"), Variant(int32_t(12))},
                                 {QStringLiteral("LfdNrHistorie"), Variant(h)},
                                 {QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 3, 1))},
                                 {QStringLiteral("Belegnummer"), Variant(QStringLiteral("B12"))},
                                 {QStringLiteral("Änderungsdatum"), Variant(Date::fromYmd(2024, 3, h))},
                                 {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                                 {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("8400"))},
                                 {QStringLiteral("EA"), Variant(false)},
                                 {QStringLiteral("Splittbuchung"), Variant(false)},
                                 {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Fassung %1").arg(h))},
                                 {QStringLiteral("Brutto"), Variant(Eur("50,00") + Currency::fromUnits(h))},
                                 {QStringLiteral("Netto"), Variant(Eur("50,00") + Currency::fromUnits(h))}});
    BuchungsHistorie h;
    h.Daten(12, QApplication::font());
    h.show();
    h.resize(1100, 420);
    QApplication::processEvents();
    EXPECT_TRUE(h.windowTitle().endsWith(QStringLiteral(": 12")));
    TDBGrid* g = Element<TDBGrid>(h, QStringLiteral("TDBGrid1"));
    ASSERT_EQ(g->ZeilenAnzahl(), 3);
    // Keyed by display position, since a column's index need not be its place on the screen. The
    // map iterates in ascending key order and so yields the headings from left to right. Line
    // breaks inside a heading become blanks for the comparison.
    std::map<int, QString> nachPosition;
    for (int i = 0; i < g->SpaltenAnzahl(); ++i)
        if (g->Columns(i).Visible)
            nachPosition[g->Order(i)] = g->Columns(i).Kopftext().replace(u'\n', u' ');
    QStringList sichtbar;
    for (const auto& [pos, text] : nachPosition)
        sichtbar << text;
    EXPECT_EQ(sichtbar, (QStringList{"Änderungs datum", "Beleg datum", "Beleg Nr", "Text", "Soll Kto", "Soll", "Haben Kto",
                                     "Haben", "USt Kto", "USt"}));
    // The column is found by its field name, so the check does not depend on the column order. Row
    // 0 is the top row.
    const int text = g->SpaltenIndex(QStringLiteral("BuchungText"));
    EXPECT_EQ(g->CellValue(text, 0).toString(), QStringLiteral("Fassung 3")) << "newest first";
    EXPECT_TRUE(Element<QPushButton>(h, QStringLiteral("MButton1(1)"))->isVisible());
    EXPECT_FALSE(testutil::Bildschirmfoto(&h, QStringLiteral("BuchungsHistorie")).isEmpty());
    // The key goes to the grid and not to the window, so Escape has to close the window from there
    // too.
    QTest::keyClick(g, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(h.isVisible());

    // Without history only the notice shows; it adds a line when the protocol is switched off.
    Buchung(13, Date::fromYmd(2024, 3, 2), Eur("1,00"));
    // Mode 0 is the switched-off protocol and adds the second sentence; mode 1 gives the plain
    // notice.
    const struct {
        int16_t modus;
        const char* text;
    } fälle[] = {
        {1, "Für die aktuelle Buchung ist keine Buchungshistorie vorhanden."},
        {0, "Für die aktuelle Buchung ist keine Buchungshistorie vorhanden.\rAußerdem ist momentan die Protokollierung ausgeschaltet."},
    };
    for (const auto& fall : fälle) {
        // The mode has to be set before the call, as the notice depends on it. Comparing the whole
        // list also proves that exactly one message appeared.
        OffenerMandant().GoBDProtokollmodus = fall.modus;
        Testskript s({vbOK});
        BuchungshistorieZeigen(13, QApplication::font(), nullptr);
        EXPECT_EQ(s.texte(), QStringList{QString::fromUtf8(fall.text)}) << fall.modus;
    }
}

TEST_F(JournalwerkzeugeFensterTest, SuchenUndErsetzenÄndertDieGelistetenBuchungen)
{
    for (int32_t nr = 1; nr <= 4; ++nr)
        ASSERT_NO_FATAL_FAILURE(Gebucht(nr, Date::fromYmd(2024, 2, nr)));
    // Set only after posting, so booking 4 keeps its 100,00 on 8400 although it is left out of the
    // replacement. The recordset is opened afterwards and therefore sees the flag.
    db().Execute(QStringLiteral("UPDATE Journal SET Korrekturbuchung = True WHERE LfdNr = 4"));
    // With the single query off, only the start question and the closing report are expected,
    // which is why the script for the run holds just two answers.
    EinstellungSchreiben(QStringLiteral("SuchenErsetzenEinzelAbfrage"), QStringLiteral("0"));
    auto gefunden = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
    SuchenErsetzen d;
    d.SuchInit(QApplication::font(), *gefunden);
    d.show();
    d.resize(1000, 640);
    QApplication::processEvents();
    // Found, excluded and remaining bookings: 4 - 1 = 3. The progress bar shows the remaining
    // number as its text before the run.
    EXPECT_EQ(Element<QLabel>(d, QStringLiteral("C1Elastic3(0)"))->text(), QStringLiteral("4"));
    EXPECT_EQ(Element<QLabel>(d, QStringLiteral("C1Elastic3(1)"))->text(), QStringLiteral("1"));
    EXPECT_EQ(Element<QLabel>(d, QStringLiteral("C1Elastic3(2)"))->text(), QStringLiteral("3"));
    EXPECT_EQ(Element<QProgressBar>(d, QStringLiteral("C1Elastic3(3)"))->format(), QStringLiteral("3"));
    EXPECT_EQ(Element<TDBGrid>(d, QStringLiteral("TDBGrid1"))->ZeilenAnzahl(), 3);

    // Nothing typed yet.
    {
        Testskript s({vbOK});
        // With no new content entered the button only leads to this message; the dialog stays
        // usable for the steps below.
        Element<QPushButton>(d, QStringLiteral("commask(1)"))->click();
        EXPECT_TRUE(s.texte().value(0).startsWith(QStringLiteral("Es sind noch keine Inhalte")));
    }
    // A refused content keeps the previous one; a valid one is taken.
    {
        Testskript s({vbOK});
        d.InhaltÜbernehmen(11, QStringLiteral("1200"));
        EXPECT_EQ(s.texte(), QStringList{"Das angegebene Konto ist leider kein Umsatzsteuerkonto: 1200\rBitte korrigieren Sie die Eingabe."});
    }
    // The first index is the field, the second index 1 its new content. Field 11 takes the VAT
    // account; nothing had been entered there before, so after the refusal it is still empty.
    EXPECT_EQ(d.Ersetzungstabelle.Value(11, 1).toString(), QString());
    {
        Testskript s;
        d.InhaltÜbernehmen(10, QStringLiteral("8336"));
    }
    EXPECT_EQ(d.Ersetzungstabelle.Value(10, 1).toString(), QStringLiteral("8336"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("SuchenErsetzen")).isEmpty());

    // The first answer confirms the start question, the second the closing report. The entry for
    // field 10 made above is the only replacement in this run.
    Testskript s({vbYes, vbOK});
    Element<QPushButton>(d, QStringLiteral("commask(1)"))->click();
    // An ASSERT, because the next lines index both entries.
    ASSERT_EQ(s.gezeigt().size(), 2u);
    EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("Aktuell stehen 3 Buchungen zur Änderung zur Verfügung,")));
    EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Die Funktion Suchen und Ersetzen wurde beendet.\r\r"
                                                  "Bearbeitete Buchungen: 3 davon geändert: 3\rFehler wurden nicht festgestellt."));
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Gegenkonto = '8336'")).toLong(), 3);
    // The four bookings had put 4 x 100,00 on 8400 in February. Three of them move to 8336, giving
    // 300,00 there, and booking 4 leaves 100,00 behind.
    EXPECT_EQ(Monat("8336", "Monat02Haben"), Eur("300,00"));
    EXPECT_EQ(Monat("8400", "Monat02Haben"), Eur("100,00"));
    EXPECT_FALSE(d.isVisible());
    // This is a different key from the one written at the start: Markierung here, Abfrage there.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("SuchenErsetzenEinzelMarkierung")), QStringLiteral("0"));
}

TEST_F(JournalwerkzeugeFensterTest, ErfassungsdatumKorrekturNachGewählterRegel)
{
    // The entry date is stored as null, which marks the booking as one to be repaired.
    Buchung(1, Date::fromYmd(2024, 2, 15), Eur("1,00"), {{QStringLiteral("Erfassungsdatum"), Variant::null()}});
    Buchung(2, Date::fromYmd(2024, 3, 5), Eur("1,00"), {{QStringLiteral("Erfassungsdatum"), Variant::null()}});
    ErfassungsdatumKorrektur d;
    d.show();
    QApplication::processEvents();
    // The initial state is option 1 with its day fields enabled; the day field of option 0 is
    // disabled until that option is chosen.
    EXPECT_TRUE(Element<QRadioButton>(d, QStringLiteral("Option1(1)"))->isChecked());
    EXPECT_FALSE(Element<QSpinBox>(d, QStringLiteral("PlusTage(0)"))->isEnabled());
    EXPECT_TRUE(Element<QSpinBox>(d, QStringLiteral("PlusTage(2)"))->isEnabled());
    EXPECT_EQ(Element<QSpinBox>(d, QStringLiteral("PlusTage(2)"))->value(), 10);
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("ErfassungsdatumKorrektur")).isEmpty());

    Element<QRadioButton>(d, QStringLiteral("Option1(0)"))->click();
    EXPECT_TRUE(Element<QSpinBox>(d, QStringLiteral("PlusTage(0)"))->isEnabled());
    EXPECT_FALSE(Element<QSpinBox>(d, QStringLiteral("PlusTage(1)"))->isEnabled());
    // Five days are added to each document date: 15 February becomes 20 February, 5 March becomes
    // 10 March.
    Element<QSpinBox>(d, QStringLiteral("PlusTage(0)"))->setValue(5);
    Testskript s({vbOK});
    Element<QPushButton>(d, QStringLiteral("Command1(1)"))->click();
    EXPECT_EQ(s.texte(), QStringList{"Das Erfassungsdatum wurde korrigiert."});
    EXPECT_EQ(Wert(QStringLiteral("SELECT Erfassungsdatum FROM Journal WHERE LfdNr = 1")).toDate(), Date::fromYmd(2024, 2, 20));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Erfassungsdatum FROM Journal WHERE LfdNr = 2")).toDate(), Date::fromYmd(2024, 3, 10));
    EXPECT_FALSE(d.isVisible());
}

}  // namespace
