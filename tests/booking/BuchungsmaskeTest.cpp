// The booking entry window, driven offscreen through its named controls and its tools.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <tuple>

#include "BuchungsUmgebung.h"
#include "ImDialog.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/EGFensterV17.h"
#include "booking/fenster/SuchenErsetzen.h"
#include "core/Einstellungen.h"
#include "core/Mandant.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"
#include "ui/Fensterregister.h"
#include "ui/SuchlisteF5.h"
#include "ui/datsuche.h"

// Opens real booking windows over journal rows the fixture writes, works them through their tools,
// combos and key events, and checks the controls, the list and the database afterwards. The usual
// order is fixture data and options first, then a Testskript that holds the answers to message
// boxes and records their texts, then the window, because tools, lists and captions are checked as
// they stand right after opening. Callbacks for modal dialogs are handed to ImDialog before the
// tool that opens the dialog is triggered. A second fixture adds four bookings with texts for the
// search cases. The print function stands outside the unnamed namespace because GoogleTest finds
// it by argument-dependent lookup on QString.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class BuchungsmaskeTest : public BuchungsUmgebung {
protected:
    // The booking number is handed over before show(), so the window already comes up on that
    // booking; 0 skips the call. The events are processed once so that work queued by showing is
    // done before the caller checks anything. The caller owns the window.
    std::unique_ptr<Buchungsmaske> Öffnen(int32_t daten = 0)
    {
        auto f = std::make_unique<Buchungsmaske>();
        if (daten > 0)
            f->Daten(daten);
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Searches the whole child tree by object name and type, so a control with the right name but
    // another class counts as missing. A miss is recorded as a failure and null is returned;
    // ASSERT cannot be used here because it needs a void function.
    template <typename T>
    static T* Element(QWidget& f, const QString& name)
    {
        T* w = f.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Goes by object name, not by text, since the texts change with the mode: while a booking is
    // edited, "Neu" reads "Speichern<F9>" and saves, and "Schließen" reads "Abbruch" and cancels.
    // Triggering "Neu" twice therefore starts an entry and then saves it.
    static QAction* Werkzeug(Buchungsmaske& f, const QString& name)
    {
        for (QAction* a : f.ActiveBar21->actions())
            if (a->objectName() == name)
                return a;
        ADD_FAILURE() << "no tool " << name.toStdString();
        return nullptr;
    }

    // Writes the visible tools as name=text in toolbar order, joined by "|", without separators.
    // One comparison thus covers visibility, captions and order together, and two snapshots can be
    // compared before and after an edit.
    static std::string Sichtbar(Buchungsmaske& f)
    {
        QStringList namen;
        for (QAction* a : f.ActiveBar21->actions())
            if (!a->isSeparator() && a->isVisible())
                namen << a->objectName() + u'=' + a->text();
        return namen.join(u'|').toStdString();
    }

    // Three bookings that differ in state: 1 is plain, 2 carries StapelNr -1 and 3 is marked as
    // Korrekturbuchung. The tool states expected for the numbers 1 to 3 rest on exactly these
    // fields.
    void DreiBuchungen()
    {
        Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"));
        Buchung(2, Date::fromYmd(2024, 5, 3), Eur("20,00"), {{QStringLiteral("StapelNr"), Variant(int16_t(-1))}});
        Buchung(3, Date::fromYmd(2024, 5, 4), Eur("30,00"), {{QStringLiteral("Korrekturbuchung"), Variant(true)}});
    }
};

// One tool is hidden before the edit so that the state to restore is not simply "everything
// visible". A cancel that showed all tools again would fail both the snapshot comparison and the
// check on "Historie".
TEST_F(BuchungsmaskeTest, BearbeitungZeigtNurSpeichernUndAbbruchUndStelltDieSichtbarkeitWiederHer)
{
    DreiBuchungen();
    Testskript s;
    auto f = Öffnen();
    Werkzeug(*f, QStringLiteral("Historie"))->setVisible(false);   // removed by the user before the edit
    const std::string vorher = Sichtbar(*f);
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    ASSERT_TRUE(f->Bearbeitungsmodus);
    // The two remaining entries are the same actions under new captions, not extra ones, which is
    // why they are still reached by their old names further down.
    EXPECT_EQ(Sichtbar(*f), "Neu=Speichern<F9>|Schließen=Abbruch");
    EXPECT_EQ(f->SSDBData1->DisplayText(), QStringLiteral("Neue Buchung eingeben"));
    EXPECT_FALSE(f->TDBGrid1->isEnabled());
    EXPECT_TRUE(f->FreieBuchung->isEnabled());
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Neu")).isEmpty());
    Werkzeug(*f, QStringLiteral("Schließen"))->trigger();
    EXPECT_FALSE(f->Bearbeitungsmodus);
    EXPECT_EQ(Sichtbar(*f), vorher);
    EXPECT_FALSE(Werkzeug(*f, QStringLiteral("Historie"))->isVisible());
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), 3) << "the cancel leaves no row";
}

// No booking is written, so the list is empty. The check is on enabled tools, not visible ones:
// those that need a current booking stay on the bar but are disabled.
TEST_F(BuchungsmaskeTest, LeereListeLässtNurVierWerkzeugeFrei)
{
    Testskript s;
    auto f = Öffnen();
    EXPECT_EQ(f->SSDBData1->DisplayText(), QStringLiteral("Keine Daten vorhanden"));
    QStringList frei;
    for (QAction* a : f->ActiveBar21->actions())
        if (!a->isSeparator() && a->isEnabled())
            frei << a->objectName();
    EXPECT_EQ(frei.join(u'|').toStdString(), "Neu|Suchen|Optionen|Schließen");
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_leer")).isEmpty());
}

// Each case gets its own window, opened after Belegorientiert is set, so no tool state is carried
// over from the case before.
TEST_F(BuchungsmaskeTest, ÄndernUndKorrekturNachDemZustandDerBuchung)
{
    DreiBuchungen();
    struct Fall {
        int32_t lfdNr;
        bool belegorientiert;
        bool ändern, korrektur;
    };
    // Booking 2 loses only Ändern. Booking 3 appears twice because Belegorientiert decides its
    // outcome: with it both tools are off, without it Korrektur is free while Ändern stays off.
    const Fall fälle[] = {{1, true, true, true}, {2, true, false, true}, {3, true, false, false}, {3, false, false, true}};
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.lfdNr);
        OffenerMandant().Belegorientiert = fall.belegorientiert;
        Testskript s;
        auto f = Öffnen(fall.lfdNr);
        EXPECT_EQ(f->AktuelleZeileLfdNr(), fall.lfdNr);
        EXPECT_EQ(Werkzeug(*f, QStringLiteral("Ändern"))->isEnabled(), fall.ändern);
        EXPECT_EQ(Werkzeug(*f, QStringLiteral("Korrektur"))->isEnabled(), fall.korrektur);
    }
}

// Both options are set before the window is built, since the caption is checked right after
// opening. Swapping captions alone would not do: the draft must also carry EA = true for the first
// option, otherwise the booking would be saved on the side opposite to the one shown.
TEST_F(BuchungsmaskeTest, ZugangUndAbgangVertauschtSchreibtDieErsteOptionAlsAusgabe)
{
    Optionen().EAFormat = 2;
    Optionen().EASeitentausch = true;
    Testskript s;
    auto f = Öffnen();
    auto* erste = Element<QRadioButton>(*f, QStringLiteral("SSDBOptSet1(0).Option(0)"));
    // "A" is the main menu's "Auswerten": the side "Abgang" has no letter of its own.
    EXPECT_EQ(erste->text(), QStringLiteral("- Abgang"));
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    EXPECT_TRUE(erste->isChecked()) << "a new booking selects the first option";
    EXPECT_TRUE(f->EntwurfLesen().EA);
    Werkzeug(*f, QStringLiteral("Schließen"))->trigger();
}

TEST_F(BuchungsmaskeTest, NeueBuchungÜberDieFelderGespeichertUndVerbucht)
{
    // A fatal failure inside a helper only leaves that helper; the macro ends the test here too.
    // The circle's last number is 4/099, so the new entry must propose 4/100, with the part before
    // the slash kept.
    ASSERT_NO_FATAL_FAILURE(Kreis(0, QStringLiteral("4/099"), false));
    Testskript s;
    ASSERT_TRUE(Belegkreisläufe(true));
    auto f = Öffnen();
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    ASSERT_TRUE(f->Bearbeitungsmodus);
    EXPECT_EQ(f->BelegNummer[0]->currentText(), QStringLiteral("4/100"));
    f->KontoAusgang->SetBoundText(QStringLiteral("1200"));
    f->KontoGegen->SetBoundText(QStringLiteral("8400"));
    f->KontoUSt->SetBoundText(QStringLiteral("1776"));
    // QComboBox emits activated only for a choice made by the user, not when code sets the value.
    // The test emits it itself so that the code that brings in the tax rate runs.
    emit f->KontoUSt->activated(f->KontoUSt->currentIndex());   // chosen: brings its rate
    EXPECT_EQ(f->UStProzentSatz->Value().toCurrency(), Eur("19"));
    // Focus and selection make the typed text replace what the field holds. Key events take the
    // same path as real typing, so the dependent fields are recalculated as they would be for a
    // user.
    f->TDBNumber1[0]->setFocus();
    f->TDBNumber1[0]->selectAll();
    QTest::keyClicks(f->TDBNumber1[0], QStringLiteral("119,00"));
    // The amount typed is gross: 119,00 at 19 percent gives 119,00 / 1,19 = 100,00 net in the
    // third field.
    EXPECT_EQ(f->TDBNumber1[2]->Value().toCurrency(), Eur("100,00"));
    EXPECT_EQ(f->C1Saldo[0]->Caption(), QStringLiteral("119,00 S"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske")).isEmpty());
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    // If saving is refused the window stays in edit mode; the recorded message texts are printed
    // with the failure so that the reason can be read.
    EXPECT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    // The test enters no date, so the posting to month 05 rests on the date a new entry starts
    // with. The full gross amount goes to the debit side of account 1200.
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("119,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Belegnummer FROM Journal WHERE NOT Neubuchung")).toString(), QStringLiteral("4/100"));
    EXPECT_EQ(f->SSDBData1->DisplayText(), QString());
}

// A saved booking takes its place in the list by its date: the list stands on it, the window shows
// it and the tools and balances follow its state, not the state of the row the reread list began on.
// A cancelled entry returns to the booking it began from in the same way.
TEST_F(BuchungsmaskeTest, NachSpeichernUndAbbruchStehtDieListeAufIhrerBuchung)
{
    OffenerMandant().Belegorientiert = true;
    Optionen().KontenSaldoAnzeige = true;
    // The first booking is a correction, so Ändern is off for it. If the window took its state
    // from row 0 after saving, the tool checks further down would show it.
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"), {{QStringLiteral("Korrekturbuchung"), Variant(true)}});
    Buchung(2, Date::fromYmd(2024, 5, 8), Eur("20,00"));
    Testskript s;
    auto f = Öffnen();
    // The sort field takes effect only with the following load. Sorted by date, the new booking
    // has to land between two existing rows, so its number 3 and its row 1 differ and a mix-up of
    // the two is noticed.
    f->Sortierfeld = QStringLiteral("Belegdatum");
    f->BuchungslisteLaden();
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    ASSERT_TRUE(f->Bearbeitungsmodus);
    // 04.05. lies between 02.05. and 08.05. The booking goes to account 1000, unlike the two
    // before it, so its balance of 45,00 holds only its own amount.
    f->TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 5, 4)));
    f->KontoAusgang->SetBoundText(QStringLiteral("1000"));
    f->KontoGegen->SetBoundText(QStringLiteral("8400"));
    f->TDBNumber1[0]->setFocus();
    f->TDBNumber1[0]->selectAll();
    QTest::keyClicks(f->TDBNumber1[0], QStringLiteral("45,00"));
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    ASSERT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(f->AktuelleZeileLfdNr(), 3);
    EXPECT_EQ(f->TDBGrid1->Row(), 1) << "between the bookings of 02.05. and 08.05.";
    EXPECT_EQ(f->TDBDate1[0]->Value().toDate(), Date::fromYmd(2024, 5, 4));
    EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Eur("45,00"));
    EXPECT_TRUE(Werkzeug(*f, QStringLiteral("Ändern"))->isEnabled());
    EXPECT_TRUE(Werkzeug(*f, QStringLiteral("Korrektur"))->isEnabled());
    EXPECT_EQ(f->C1Saldo[0]->Caption(), QStringLiteral("45,00 S"));
    // Moving to the first row shows that booking, its state and its balances.
    f->TDBGrid1->SetRow(0);
    EXPECT_EQ(f->AktuelleZeileLfdNr(), 1);
    EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Eur("10,00"));
    EXPECT_FALSE(Werkzeug(*f, QStringLiteral("Ändern"))->isEnabled());
    EXPECT_EQ(f->C1Saldo[0]->Caption(), QStringLiteral("10,00 S")) << "the bank after the booking of 02.05.";
    // The list read again onto the saved booking shows its balances again.
    EXPECT_TRUE(f->BuchungslisteLaden(3));
    EXPECT_EQ(f->TDBGrid1->Row(), 1);
    EXPECT_EQ(f->C1Saldo[0]->Caption(), QStringLiteral("45,00 S"));
    // A new booking begun from the last row and cancelled returns there.
    f->TDBGrid1->SetRow(2);
    ASSERT_EQ(f->AktuelleZeileLfdNr(), 2);
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    ASSERT_TRUE(f->Bearbeitungsmodus);
    Werkzeug(*f, QStringLiteral("Schließen"))->trigger();
    EXPECT_FALSE(f->Bearbeitungsmodus);
    EXPECT_EQ(f->AktuelleZeileLfdNr(), 2);
    EXPECT_EQ(f->TDBGrid1->Row(), 2);
    EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Eur("20,00"));
    EXPECT_TRUE(Werkzeug(*f, QStringLiteral("Ändern"))->isEnabled());
    // 10,00 + 20,00 = 30,00. The 45,00 of 04.05. went to account 1000 and therefore does not count
    // in this balance.
    EXPECT_EQ(f->C1Saldo[0]->Caption(), QStringLiteral("30,00 S")) << "the bank after the booking of 08.05.";
}

// The setting holds one entry per month, separated by semicolons, and its name ends in the year.
// The second entry is 1, which locks February 2024, the month of the booking. The locks are loaded
// after the setting is written, as the window would otherwise work with the earlier state.
TEST_F(BuchungsmaskeTest, ÄndernImGesperrtenMonatBleibtInDerAnsicht)
{
    Buchung(1, Date::fromYmd(2024, 2, 2), Eur("50,00"));
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("MonatSperre2024"), QStringLiteral("0;1;0;0;0;0;0;0;0;0;0;0")));
    MonatssperrenLaden();
    Testskript s({vbOK});
    auto f = Öffnen(1);
    Werkzeug(*f, QStringLiteral("Ändern"))->trigger();
    EXPECT_FALSE(f->Bearbeitungsmodus);
    // The lock is tested when the tool is triggered and does not disable it beforehand, so after
    // the message the tool is still free.
    EXPECT_TRUE(Werkzeug(*f, QStringLiteral("Ändern"))->isEnabled());
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Der Buchungsmonat ist abgeschlossen!")));
}

// The journal is emptied before each case because the newest booking alone decides: with one of
// 2024 the hidden account 1000 is missing from the list, with one of 2023 it is listed. The check
// has to run after the booking is written and before the window fills its account lists.
TEST_F(BuchungsmaskeTest, VerborgeneKontenNurWennDieNeuesteBuchungImAktuellenJahrLiegt)
{
    db().Execute(QStringLiteral("UPDATE Konten SET Ausblenden = True WHERE KontoNr = '1000'"));
    struct Fall {
        Date datum;
        bool gelistet;
    };
    for (const Fall fall : {Fall{Date::fromYmd(2024, 3, 1), false}, Fall{Date::fromYmd(2023, 3, 1), true}}) {
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        Buchung(1, fall.datum, Eur("5,00"));
        KontenAusblendenPruefen();
        Testskript s;
        auto f = Öffnen();
        Werkzeug(*f, QStringLiteral("Neu"))->trigger();
        EXPECT_EQ(f->KontoAusgang->findText(QStringLiteral("1000 Barkasse")) >= 0, fall.gelistet);
        // A free booking lists every account; an account the filter drops stays assigned.
        f->FreieBuchung->click();
        EXPECT_GE(f->KontoAusgang->findText(QStringLiteral("8400 Erlöse 19 %")), 0);
        f->KontoAusgang->SetBoundText(QStringLiteral("8400"));
        f->FreieBuchung->click();
        EXPECT_LT(f->KontoAusgang->findText(QStringLiteral("8400 Erlöse 19 %")), 0);
        EXPECT_EQ(f->EntwurfLesen().Konto[0], QStringLiteral("8400"));
        Werkzeug(*f, QStringLiteral("Schließen"))->trigger();
    }
}

// The last argument of Daten chooses between viewing (false) and editing (true). Three dialogs are
// used because each is closed in its own way: by the first button, by the second, and by the
// window's close.
TEST_F(BuchungsmaskeTest, UStIdNrDialogInAnsichtUndBearbeitung)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("50,00"), {{QStringLiteral("UStIdNr"), Variant(QStringLiteral("ATU1"))}});
    Testskript s;
    EGFensterV17 d;
    d.Daten(QStringLiteral("ATU1"), QStringLiteral("Zeile 1\nZeile 2"), QApplication::font(), false);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Umsatzsteuer-IdentNr ansehen"));
    EXPECT_FALSE(d.Command1[1]->isEnabled());
    EXPECT_TRUE(d.Text1->isReadOnly());
    EXPECT_TRUE(d.C1Label1->text().startsWith(QStringLiteral("Diese UStIdNr des ausländischen Geschäftspartners")));
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("EGFensterV17")).isEmpty());
    d.Command1[0]->click();
    QString t, m;
    // A result of true means cancelled, so a caller takes over the two returned texts only on
    // false.
    EXPECT_TRUE(d.Rückwert(t, m));

    EGFensterV17 e;
    e.Daten(QStringLiteral("ATU1"), QString(), QApplication::font(), true);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Umsatzsteuer-IdentNr eingeben"));
    e.Text1->clear();
    e.Command1[1]->click();
    // An emptied number is a valid input: the dialog reports it as accepted and hands back an
    // empty text, which is different from cancelling. The button can be clicked although this
    // dialog was never shown.
    EXPECT_FALSE(e.Rückwert(t, m));
    EXPECT_TRUE(t.isEmpty());

    EGFensterV17 g;
    g.Daten(QStringLiteral("ATU1"), QString(), QApplication::font(), true);
    g.show();
    g.close();   // the window's own close counts as cancelled
    EXPECT_TRUE(g.Rückwert(t, m));
}

}  // namespace

namespace {

// The binding has two callbacks: one receives the form name and the factory for the window, the
// other the names of parts that are announced instead of opened. The test catches both and then
// builds the window through the factory.
TEST_F(BuchungsmaskeTest, RegistriertSichUnterSeinemFormularnamen)
{
    Buchung(4, Date::fromYmd(2024, 5, 2), Eur("5,00"));
    Optionen().KontenSaldoAnzeige = true;
    QString form;
    Fensteranbindung::Fabrik fabrik;
    QStringList folgt;
    BuchungsfensterInstallieren({[&](const QString& f, Fensteranbindung::Fabrik fb) {
                                     form = f;
                                     fabrik = std::move(fb);
                                 },
                                 [&](const QString& teil) { folgt << teil; }});
    EXPECT_EQ(form, QStringLiteral("Buchungsmaske"));
    ASSERT_TRUE(fabrik);
    Testskript s({vbOK});
    // The factory is called without a parent, so the unique_ptr is the only owner. The second
    // argument is the booking number the window opens on.
    std::unique_ptr<QWidget> w(fabrik(nullptr, 4));
    auto* f = dynamic_cast<Buchungsmaske*>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->DatenLfdNr, 4);
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->AktuelleZeileLfdNr(), 4);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Buchungen bearbeiten 2024"));
    EXPECT_EQ(f->C1Saldo[0]->Caption(), QStringLiteral("5,00 S")) << "the balance after the booking";
    // The same 5,00 stands on both sides of the booking: debit on the first account, credit on the
    // contra account.
    EXPECT_EQ(f->C1Saldo[1]->Caption(), QStringLiteral("5,00 H"));
    for (const char* werkzeug : {"Historie", "Optionen", "Belegdruck"})
        Werkzeug(*f, QString::fromUtf8(werkzeug))->trigger();
    // The history opens for a booking that has one; this one has none, which is said.
    EXPECT_EQ(s.texte(), QStringList{"Für die aktuelle Buchung ist keine Buchungshistorie vorhanden."});
    // The voucher print is installed with the window: it shows the print dialog, no notice.
    EXPECT_EQ(folgt.join(u'|').toStdString(), "Buchungsoptionen");
    EXPECT_FALSE(testutil::Bildschirmfoto(f, QStringLiteral("Buchungsmaske_Liste")).isEmpty());
    // The installed callbacks refer to local variables of this test and stay in use after the
    // installing call returns. An empty binding replaces them before those variables go out of
    // scope.
    BuchungsfensterInstallieren({});
}

// The field search of the data search dialog: `text` in the field "Journal.<feld>", then OK or
// "Suchen / Ersetzen".
void Feldsuche(const char* feld, const char* text, bool ersetzen = false)
{
    // The callback runs only later, while the dialog is open and after this function has returned,
    // so its arguments are captured by value. Capturing them by reference would leave it reading
    // dead parameters.
    ImDialog(QStringLiteral("datsuche"), [feld, text, ersetzen](QDialog& dlg) {
        auto& d = dynamic_cast<datsuche&>(dlg);
        EXPECT_TRUE(d.commask[6]->isVisibleTo(&d)) << "the booking form offers search and replace";
        const auto treffer = d.List1->findItems(QStringLiteral("Journal.") + QString::fromUtf8(feld), Qt::MatchExactly);
        // An ASSERT in here leaves only the callback, not the test. The exact match keeps fields
        // whose names merely contain the wanted one from being hit.
        ASSERT_EQ(treffer.size(), 1);
        d.List1->setCurrentItem(treffer[0]);
        d.Text1->setText(QString::fromUtf8(text));
        d.commask[ersetzen ? 6 : 1]->click();
    });
}

// Four bookings whose texts give known hits: "Miete" finds 1 and 3, "Büro" finds only 2. The day
// of the month equals the booking number, so order by date and order by number agree and the
// expected lists can be written in ascending order.
class BuchungsmaskeSucheTest : public BuchungsmaskeTest {
protected:
    void SetUp() override
    {
        BuchungsmaskeTest::SetUp();
        const char* texte[] = {"Miete Mai", "Büromaterial", "Miete Juni", "Telefon"};
        for (int32_t nr = 1; nr <= 4; ++nr)
            Buchung(nr, Date::fromYmd(2024, 5, nr), Eur("10,00"),
                    {{QStringLiteral("Buchungstext"), Variant(QString::fromUtf8(texte[nr - 1]))}});
    }

    // Walks a clone, which has its own position, so reading the list does not move the window's
    // current booking. The numbers come in list order.
    static std::vector<int32_t> Gelistet(Buchungsmaske& f)
    {
        std::vector<int32_t> nr;
        auto k = f.Data1->Clone();
        for (k->MoveFirst(); !k->Eof(); k->MoveNext())
            nr.push_back(k->Value(QStringLiteral("LfdNr")).toLong());
        return nr;
    }
};

TEST_F(BuchungsmaskeSucheTest, DieDatensucheFiltertDieListeMitIhrenWerten)
{
    Testskript s;
    auto f = Öffnen();
    ASSERT_EQ(Gelistet(*f), (std::vector<int32_t>{1, 2, 3, 4}));

    Feldsuche("Buchungstext", "Miete");
    Werkzeug(*f, QStringLiteral("Suchen"))->trigger();
    EXPECT_EQ(Gelistet(*f), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 2);
    // Offscreen the window may never become active, and then no control has the focus; the focus
    // is checked only when it is.
    EXPECT_TRUE(f->TDBGrid1->hasFocus() || !f->isActiveWindow());
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Suche")).isEmpty());

    // The same condition with another value is another search.
    Feldsuche("Buchungstext", "Büro");
    // The condition text stays the same because the value is passed as a parameter. Comparing the
    // text alone would take this for the previous search and keep bookings 1 and 3 in the list.
    Werkzeug(*f, QStringLiteral("Suchen"))->trigger();
    EXPECT_EQ(Gelistet(*f), (std::vector<int32_t>{2}));
    EXPECT_EQ(f->AktuelleZeileLfdNr(), 2);

    // A cancelled search keeps the list and the current booking.
    const dao::Recordset* liste = f->Data1.get();
    ImDialog(QStringLiteral("datsuche"), [](QDialog& d) { d.reject(); });
    Werkzeug(*f, QStringLiteral("Suchen"))->trigger();
    // Comparing the address is stricter than comparing the rows: a reload could bring the same
    // bookings in a new recordset.
    EXPECT_EQ(f->Data1.get(), liste) << "not loaded again";
    EXPECT_EQ(f->AktuelleZeileLfdNr(), 2);

    // The lookup over the bookings takes the search's condition with its values.
    QString filter;
    std::vector<Variant> werte;
    ImDialog(QStringLiteral("SuchlisteF5"), [&](QDialog& d) {
        auto& l = dynamic_cast<SuchlisteF5&>(d);
        filter = l.AufrufFilter();
        werte = l.AufrufWerte();
    });
    f->BuchungssucheÖffnen();
    EXPECT_TRUE(filter.contains(QStringLiteral("LIKE ?"))) << filter.toStdString();
    ASSERT_EQ(werte.size(), 1u);
    // The typed "Büro" becomes the value "*Büro*" for the single "?". Condition and values must be
    // handed on together; the filter text without its value could not be run.
    EXPECT_EQ(werte[0].toString(), QStringLiteral("*Büro*"));

    // Switching the search off lists the period again.
    ImDialog(QStringLiteral("datsuche"), [](QDialog& dlg) { dynamic_cast<datsuche&>(dlg).commask[2]->click(); });
    Werkzeug(*f, QStringLiteral("Suchen"))->trigger();
    EXPECT_EQ(Gelistet(*f), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u'|').toStdString();
}

TEST_F(BuchungsmaskeSucheTest, EineSqlSucheLäuftNurAlsGeprüfteAbfrage)
{
    // One answer for the one expected message. The count is checked again after the second load,
    // which shows that the refused condition is not tried twice.
    Testskript s({vbOK});
    auto f = Öffnen();
    f->Suchkriterien.SuchArt = 2;
    f->Suchkriterien.Suchunterart = 2;
    f->Suchkriterien.suchsql = QStringLiteral("Journal.[Buchungstext] Like 'Miete*'");
    f->BuchungslisteLaden();
    EXPECT_EQ(Gelistet(*f), (std::vector<int32_t>{1, 3}));

    // A condition that reads the user records is refused: its message, the period's list, and the
    // search is dropped so that the next load does not fail again.
    f->Suchkriterien.suchsql = QStringLiteral("Buchungstext IN (SELECT Wert FROM Einstellungen)");
    f->BuchungslisteLaden();
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Einstellungen"))) << s.texte()[0].toStdString();
    EXPECT_EQ(Gelistet(*f), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(f->Suchkriterien.suchsql.isEmpty());
    f->BuchungslisteLaden();
    EXPECT_EQ(s.texte().size(), 1);
}

// The two answers are used in order, vbYes first and vbOK for the closing notice. Both dialog
// callbacks are set up before the single trigger, as the data search leads straight on to the
// replace dialog.
TEST_F(BuchungsmaskeSucheTest, SuchenUndErsetzenÄndertDieGefundenenBuchungenUndDieMaskeZeigtEs)
{
    Testskript s({vbYes, vbOK});
    BuchungsfensterInstallieren({});
    auto f = Öffnen();
    Feldsuche("Buchungstext", "Miete", true);
    QString gesamt;
    ImDialog(QStringLiteral("SuchenErsetzen"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<SuchenErsetzen&>(dlg);
        gesamt = d.C1Elastic3[0]->text();
        // The current booking is moved off the first hit while the dialog is open. Were it left on
        // row 0, a reload that falls back to the first row could not be told from one that returns
        // to the right booking.
        f->TDBGrid1->SetRow(1);   // the second booking found (LfdNr 3) is current
        f->Data1_Reposition();
        d.InhaltÜbernehmen(0, QStringLiteral("Miete 2024"));
        testutil::Bildschirmfoto(&d, QStringLiteral("Buchungsmaske_SuchenErsetzen"));
        d.commask[1]->click();
    });
    Werkzeug(*f, QStringLiteral("Suchen"))->trigger();
    EXPECT_EQ(gesamt, QStringLiteral("2")) << "the dialog gets the bookings the search found";
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE Buchungstext = 'Miete 2024'")).toLong(), 2);
    // Both bookings stay listed because the new text "Miete 2024" still meets the search for
    // "Miete".
    EXPECT_EQ(Gelistet(*f), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(f->AktuelleZeileLfdNr(), 3) << "the mask stays on its booking";
    EXPECT_EQ(f->VorlageText->currentText(), QStringLiteral("Miete 2024")) << "the mask shows the changed booking";
    EXPECT_EQ(f->TDBGrid1->CellText(f->TDBGrid1->SpaltenIndex(QStringLiteral("Buchungstext")), f->TDBGrid1->Bookmark()),
              QStringLiteral("Miete 2024"));
    ASSERT_EQ(s.gezeigt().size(), 2u);
    EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Die Funktion Suchen und Ersetzen wurde beendet.")));
}

TEST_F(BuchungsmaskeSucheTest, OhneSuchenUndErsetzenFolgtDerHinweis)
{
    QStringList folgt;
    BuchungsfensterInstallieren({{}, [&](const QString& teil) { folgt << teil; }});
    // Installing registers the replace dialog, so the register is emptied afterwards, and only
    // then is the window opened. In the other order the dialog would be found and no notice would
    // follow.
    FensterregisterLeeren();
    Testskript s;
    auto f = Öffnen();
    Feldsuche("Buchungstext", "Miete", true);
    Werkzeug(*f, QStringLiteral("Suchen"))->trigger();
    // The search itself still takes effect; only the step after it is replaced by the notice.
    EXPECT_EQ(Gelistet(*f), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(folgt, QStringList{"Suchen und Ersetzen"});
    BuchungsfensterInstallieren({});
}

}  // namespace

namespace {

TEST_F(BuchungsmaskeTest, BelegkreiseAlsListeMitVerborgenemWertUndVorschlägen)
{
    // Circles 3 and 0 count up, circle 2 copies its last number. That gives the proposals B-008,
    // 4/100 and an unchanged R-17.
    for (const auto& [k, letzte, kopieren] : {std::tuple{3, "B-007", false}, {2, "R-17", true}, {0, "4/099", false}}) {
        ASSERT_NO_FATAL_FAILURE(Kreis(k, QString::fromUtf8(letzte), kopieren));
        ASSERT_TRUE(Belegkreisläufe(true));
    }
    Testskript s;
    auto f = Öffnen();
    TDBCombo& kreis = *f->Beleghoch;
    EXPECT_EQ(kreis.currentText(), QStringLiteral("aus Kreislauf 0"));
    EXPECT_EQ(kreis.BoundText(), QStringLiteral("0"));
    EXPECT_TRUE(kreis.Tabelle()->isColumnHidden(2)) << "the value column is hidden";
    EXPECT_EQ(kreis.Columns(3).Caption, QStringLiteral("Aktion"));
    // The circle list begins with "ausgeschaltet", value -1, so a circle stands one row below its
    // number: row 4 is circle 3 and row 3 is circle 2. In the receipt number's drop-down the row
    // equals the circle.
    EXPECT_EQ(kreis.Wert(4, 1).toString(), QStringLiteral("B-007"));
    EXPECT_EQ(kreis.Wert(4, 3).toString(), QStringLiteral("Hochzählen"));
    EXPECT_EQ(kreis.Wert(3, 3).toString(), QStringLiteral("Kopieren"));
    kreis.Öffnen();
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(kreis.Tabelle()->window(), QStringLiteral("Buchungsmaske_Belegkreise")).isEmpty());
    kreis.Schließen();

    // "ausgeschaltet" turns counting off and leaves the number alone.
    kreis.SetBoundText(QStringLiteral("-1"));
    EXPECT_FALSE(OffenerMandant().Beleghochzählen);

    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    ASSERT_TRUE(f->Bearbeitungsmodus);
    TDBCombo& nummer = *f->BelegNummer[0];
    EXPECT_EQ(nummer.Wert(0, 0).toString(), QStringLiteral("4/100")) << "every circle's proposal in the drop-down";
    EXPECT_EQ(nummer.Wert(2, 0).toString(), QStringLiteral("R-17"));
    EXPECT_EQ(nummer.Wert(3, 0).toString(), QStringLiteral("B-008"));
    EXPECT_EQ(nummer.Wert(5, 0).toString(), QStringLiteral("00001")) << "a circle never used";
    EXPECT_EQ(nummer.Wert(3, 1).toLong(), 3);

    // Circle 3 chosen in edit mode: both fields take its proposal.
    kreis.SetBoundText(QStringLiteral("3"));
    // Choosing a circle also turns counting on again, which "ausgeschaltet" had switched off.
    EXPECT_TRUE(OffenerMandant().Beleghochzählen);
    EXPECT_EQ(OffenerMandant().Belegkreislauf, 3);
    EXPECT_EQ(f->BelegNummer[0]->currentText(), QStringLiteral("B-008"));
    EXPECT_EQ(f->BelegNummer[1]->currentText(), QStringLiteral("B-008"));

    // A row chosen in the receipt number's drop-down puts its proposal into the field.
    nummer.setCurrentIndex(2);
    // Setting the index in code does not emit activated, so the signal is sent by hand to have the
    // choice handled as a user's.
    emit nummer.activated(2);
    EXPECT_EQ(nummer.currentText(), QStringLiteral("R-17"));
    EXPECT_EQ(f->EntwurfLesen().Belegnummer, QStringLiteral("R-17"));
    Werkzeug(*f, QStringLiteral("Schließen"))->trigger();

    // Back in view mode the circle list shows the numbers as stored.
    OffenerMandant().LetzteBelegnummern[3] = QStringLiteral("B-010");
    ASSERT_TRUE(Belegkreisläufe(true));
    // Entering and cancelling switches the circle list to edit mode and back. It must then show
    // the stored B-010 and not the next number, B-011.
    Werkzeug(*f, QStringLiteral("Neu"))->trigger();
    Werkzeug(*f, QStringLiteral("Schließen"))->trigger();
    EXPECT_EQ(kreis.Wert(4, 1).toString(), QStringLiteral("B-010"));
    EXPECT_EQ(kreis.BoundText(), QStringLiteral("3")) << "the chosen circle stays";
}

}  // namespace
