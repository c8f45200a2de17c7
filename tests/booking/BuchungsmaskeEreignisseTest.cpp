// The booking entry window driven by typed keys: the key rule at work, the events of the fields,
// templates, the booking currency, opening and closing, and the split amount dialog.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "BuchungsUmgebung.h"
#include "MaskeTippen.h"
#include "base/Format.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/EGFensterV17.h"
#include "booking/fenster/SplittAufteilung.h"
#include "documents/fenster/BelegDokuFenster.h"
#include "core/Einstellungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "posting/Pruefung.h"
#include "posting/fenster/Korrekturbuchung.h"
#include "testutil.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/F6Kopie.h"
#include "ui/Fensterregister.h"
#include "ui/SuchlisteF5.h"

// GoogleTest finds PrintTo by argument-dependent lookup. It is therefore declared in the global
// namespace, where QString lives; inside the anonymous namespace below the lookup would miss it.
void PrintTo(const QString& s, std::ostream* os);

namespace {

using maske::Betrag;
using maske::Taste;
using maske::Tippen;
using maske::Wählen;
using maske::Werkzeug;

// The tests share one pattern: prepare rows, options and scripted answers, open a real
// Buchungsmaske, drive its fields, then compare the fields, the draft from EntwurfLesen() and the
// Journal table. Rows and options come before Öffnen, so that the window starts with them.
class BuchungsmaskeEreignisseTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        // The base runs first, because the insert below already goes through db().
        BuchungsUmgebung::SetUp();
        // A contra account whose automatic VAT account is no VAT account.
        testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                {{QStringLiteral("KontoNr"), Variant(QStringLiteral("8200"))},
                                 {QStringLiteral("Bezeichnung"), Variant(QStringLiteral("Erlöse sonstige"))},
                                 {QStringLiteral("Kontoart"), Variant(QStringLiteral("E"))},
                                 {QStringLiteral("AutomatikUST"), Variant(QStringLiteral("4400"))}});
    }

    // With daten 0 the window opens without a booking number; a number above 0 is handed over
    // before the window shows. The caller owns the window, which is destroyed with the unique_ptr.
    // The event round lets the show and focus events run before a test touches a field.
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

    // Columns that are not passed stay as the table fills them. Template 4 further down uses this:
    // it has only a Rechenart, so everything else in it counts as empty.
    void Vorlage(int32_t nr, const Feldwerte& werte)
    {
        // The number stands first and the caller's columns are appended to a copy, so `werte` must
        // not contain a second Nr.
        Feldwerte alle = {{QStringLiteral("Nr"), Variant(nr)}};
        alle.insert(alle.end(), werte.begin(), werte.end());
        testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"), alle);
    }

    // `kurs` is the value of one unit in the main currency, valid from `von` until a later entry:
    // with 0.5 for USD, 300 USD become 150,00.
    void Kurs(const char* währung, Date von, double kurs) { maske::Kurs(db(), währung, von, kurs); }

    // Closes the modal window that the next step opens, once it shows; returns its name later.
    static std::shared_ptr<QString> ModalSchließen()
    {
        // The string is shared between the caller and the timer's lambda, because this function
        // has returned long before the window appears. It stays empty until a modal window has
        // been closed, so read it only after the step that opens one.
        auto name = std::make_shared<QString>();
        // Polls, because the window may open only after the events pending now have run.
        auto* t = new QTimer;
        // A modal window runs its own event loop inside the call that opens it, and the timer
        // keeps firing there. That is how the window gets closed while the test itself is blocked.
        QObject::connect(t, &QTimer::timeout, [name, t] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                *name = w->objectName();
                // The name is read before the close, since a window may be destroyed by closing.
                // Stopping the timer keeps it from closing a later window, and deleteLater avoids
                // deleting it inside its own signal.
                w->close();
                t->stop();
                t->deleteLater();
            }
        });
        // Arm this directly before a step that opens a modal window: until it has seen one, the
        // timer goes on polling and takes whichever modal window comes next.
        t->start(10);
        return name;
    }
};

// Follows the contra account to the VAT account, its rate and the net amount. The three accounts
// cover an automatic VAT account, an automatic account that is no VAT account, and a change back
// to one that is.
TEST_F(BuchungsmaskeEreignisseTest, KontenUndUStDurchGetippteAuswahl)
{
    // Collects the messages shown while it lives. Answers are queued in the constructor or by
    // antwort(); a test that queues none expects no message to need one.
    Testskript s;
    auto f = Öffnen();
    Werkzeug(*f, "Neu");
    ASSERT_TRUE(f->Bearbeitungsmodus);
    // The gross amount goes in first, so that each account chosen afterwards has something to
    // compute from: 119,00 at 19 % is 100,00 net and 19,00 VAT.
    f->TDBNumber1[0]->SetValue(Variant(Eur("119,00")));
    Wählen(f->KontoGegen, QStringLiteral("4400"));   // automatic VAT 1576, kind V
    EXPECT_EQ(f->KontoUSt->BoundText(), QStringLiteral("1576"));
    EXPECT_EQ(f->UStProzentSatz->Value().toCurrency(), Eur("19"));
    EXPECT_EQ(f->TDBNumber1[2]->Value().toCurrency(), Eur("100,00"));
    Wählen(f->KontoGegen, QStringLiteral("8200"));   // automatic account 4400 is no VAT account
    EXPECT_EQ(f->KontoUSt->currentText(), QString());
    EXPECT_EQ(f->UStProzentSatz->Value().toCurrency(), Currency());
    // Without a rate the whole gross amount is net, so 119,00 also shows that the 19 % of the
    // previous account are gone.
    EXPECT_EQ(f->TDBNumber1[2]->Value().toCurrency(), Eur("119,00"));
    Wählen(f->KontoGegen, QStringLiteral("8400"));
    EXPECT_EQ(f->KontoUSt->BoundText(), QStringLiteral("1776"));
    // Erasing the VAT account takes the rate away at the key's release.
    f->KontoUSt->setFocus();
    // With everything selected a single Backspace empties the field. keyClick sends press and
    // release, and it is the release that drops the rate.
    f->KontoUSt->lineEdit()->selectAll();
    QTest::keyClick(f->KontoUSt, Qt::Key_Backspace);
    EXPECT_EQ(f->UStProzentSatz->Value().toCurrency(), Currency());
    EXPECT_EQ(f->TDBNumber1[1]->Value().toCurrency(), Currency());
    Werkzeug(*f, "Schließen");
}

// H and keypad minus choose Ausgabe, S and keypad plus choose Einnahme, whether or not the two
// options are swapped. The swap changes only the position of the options, not the stored code:
// "-1" for Ausgabe, "0" for Einnahme.
TEST_F(BuchungsmaskeEreignisseTest, SeitentastenMitUndOhneSeitentausch)
{
    struct Fall {
        bool tausch;
        Qt::Key taste;
        Qt::KeyboardModifiers mod;
        bool ausgabe;
    };
    const Fall fälle[] = {
        {false, Qt::Key_H, Qt::NoModifier, true},      {false, Qt::Key_S, Qt::NoModifier, false},
        {false, Qt::Key_Minus, Qt::KeypadModifier, true}, {false, Qt::Key_Plus, Qt::KeypadModifier, false},
        {true, Qt::Key_H, Qt::NoModifier, true},       {true, Qt::Key_S, Qt::NoModifier, false},
        {true, Qt::Key_Minus, Qt::KeypadModifier, true},  {true, Qt::Key_Plus, Qt::KeypadModifier, false},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(std::to_string(fall.tausch) + " " + std::to_string(fall.taste));
        // Set before the window opens, so that the options are laid out and read under the same
        // setting.
        Optionen().EASeitentausch = fall.tausch;
        Testskript s;
        auto f = Öffnen();
        Werkzeug(*f, "Neu");
        f->TDBNumber1[0]->SetValue(Variant(Eur("10,00")));
        f->KontoAusgang->SetBoundText(QStringLiteral("1200"));
        // Start on the other side, so that the key has to move it.
        ASSERT_TRUE(f->SSDBOptSet1[0]->CodeSetzen(fall.ausgabe ? QStringLiteral("0") : QStringLiteral("-1")));
        // The key goes to the first option in every case, so the result must depend on the key and
        // not on which side that option holds.
        Taste(f->Seitenoption[0], fall.taste, fall.mod);
        EXPECT_EQ(f->EntwurfLesen().EA, fall.ausgabe);
        EXPECT_EQ(f->SSDBOptSet1[0]->CodeWert(), fall.ausgabe ? QStringLiteral("-1") : QStringLiteral("0"));
        // Swapped, the Ausgabe option stands first.
        EXPECT_EQ(f->SSDBOptSet1[0]->Value(), fall.ausgabe == fall.tausch ? 0 : 1);
        // Reads the label at the selected position and so ties position, code and text together.
        // Unswapped, Ausgabe is at position 1; swapped, it is at 0. Only the Einnahme label
        // carries a mnemonic.
        EXPECT_EQ(f->Seitenoption[size_t(f->SSDBOptSet1[0]->Value())]->text(), fall.ausgabe ? QStringLiteral("Ausgabe") : QStringLiteral("&Einnahme"));
        // The amount moved to the side of the outgoing account: Soll for Einnahme, Haben for Ausgabe.
        EXPECT_EQ(f->C1Buchungsbetrag[fall.ausgabe ? 3 : 0]->Caption(), QStringLiteral("10,00"));
        Werkzeug(*f, "Schließen");
    }
}

// Plus and minus count in the date and in the number field TDBText1[0], while in TDBText1[4] a
// plus is an ordinary character.
TEST_F(BuchungsmaskeEreignisseTest, DatumIdentnummerUndTextfelderNachTasten)
{
    Testskript s;
    auto f = Öffnen();
    Werkzeug(*f, "Neu");
    // The last day of March makes the step cross a month end in both directions: 31.03. to 01.04.
    // and back.
    f->TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 3, 31)));
    Taste(f->TDBDate1[0], Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f->TDBDate1[0]->Value().toDate(), Date::fromYmd(2024, 4, 1));
    Taste(f->TDBDate1[0], Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(f->TDBDate1[0]->Value().toDate(), Date::fromYmd(2024, 3, 31));
    struct Fall {
        const char* vorher;
        const char* taste;
        const char* nachher;
    };
    // Only the digits at the end count, and they keep their width: "A-17" becomes "A-18", "19"
    // carries to "20", and "99" wraps to "00" instead of growing to three digits.
    for (const Fall& fall : {Fall{"A-17", "+", "A-18"}, Fall{"99", "+", "00"}, Fall{"19", "+", "20"}, Fall{"20", "-", "19"}}) {
        f->TDBText1[0]->setText(QString::fromUtf8(fall.vorher));
        Tippen(f->TDBText1[0], QString::fromUtf8(fall.taste));
        EXPECT_EQ(f->TDBText1[0]->text(), QString::fromUtf8(fall.nachher)) << fall.vorher;
    }
    f->TDBText1[4]->clear();
    Tippen(f->TDBText1[4], QStringLiteral("1+1"));
    EXPECT_EQ(f->TDBText1[4]->text(), QStringLiteral("1+1")) << "in Zusatzinfo a plus is typed";
    Werkzeug(*f, "Schließen");
}

// Covers two guards against needless work: choosing the period already shown does not load the
// list again, and one typed digit starts exactly one computation although that computation writes
// into other amount fields.
TEST_F(BuchungsmaskeEreignisseTest, NettoGetipptRechnetEinmalUndZeitraumLädtNurBeiWechsel)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    Testskript s;
    auto f = Öffnen();
    // Kept only to compare addresses and never dereferenced: a reload puts another recordset into
    // Data1, after which this pointer may dangle.
    const dao::Recordset* liste = f->Data1.get();
    f->Zeitraum->setCurrentIndex(f->MaskenZeitraum);
    // Qt does not emit currentIndexChanged when the index stays the same, so the signal is sent by
    // hand to reach the handler with the current period.
    emit f->Zeitraum->currentIndexChanged(f->MaskenZeitraum);
    EXPECT_EQ(f->Data1.get(), liste) << "the current period chosen again does not reload";
    f->Zeitraum->setCurrentIndex(5);
    EXPECT_NE(f->Data1.get(), liste);
    EXPECT_EQ(f->MaskenZeitraum, 5);

    Werkzeug(*f, "Neu");
    f->Rechenartoption[2]->click();   // "Netto"
    EXPECT_EQ(f->SSDBOptSet1[1]->CodeWert(), QStringLiteral("N"));
    EXPECT_EQ(f->EntwurfLesen().Rechenart, QStringLiteral("N"));
    Wählen(f->KontoUSt, QStringLiteral("1776"));   // brings its rate, 19 %
    // The counter runs on over the window's life, so only the difference to this value says
    // anything.
    const int vorher = f->Neuberechnungen;
    Betrag(f->TDBNumber1[2], QStringLiteral("1"));
    EXPECT_EQ(f->Neuberechnungen, vorher + 1) << "the values the computation writes start no further one";
    // Continues the "1" typed before. The field must still read "100" and not "100,00", because
    // rewriting it between two keys would disturb the typing. 100 net at 19 % gives 119,00 gross.
    Tippen(f->TDBNumber1[2], QStringLiteral("00"));
    EXPECT_EQ(f->TDBNumber1[2]->text(), QStringLiteral("100")) << "the typed field is not rewritten while typing";
    EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Eur("119,00"));
    Werkzeug(*f, "Schließen");
}

// The same key does different things depending on input mode, modifiers and the field it is
// pressed in. The steps build on each other: the booking saved by Enter is counted again after the
// cancel at the end.
TEST_F(BuchungsmaskeEreignisseTest, TastenDesFenstersWirkenNachLage)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    Testskript s;
    auto f = Öffnen();
    // Alt+F9 outside input mode: nothing, and no flag stays.
    Taste(f->TDBGrid1, Qt::Key_F9, Qt::AltModifier);
    EXPECT_FALSE(f->BelegNachSpeichernDrucken);
    EXPECT_FALSE(f->Bearbeitungsmodus);
    // F1 at the window's help context.
    const int hilfen = HilfeAufrufe();
    Taste(f->TDBGrid1, Qt::Key_F1);
    EXPECT_EQ(HilfeAufrufe(), hilfen + 1);
    EXPECT_EQ(LetzterHilfekontext(), 110);
    // Shift+Ctrl+F9 opens the VAT-ID window only.
    auto offen = ModalSchließen();
    Taste(f->TDBGrid1, Qt::Key_F9, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(*offen, QStringLiteral("EGFensterV17"));
    EXPECT_TRUE(s.gezeigt().empty()) << "the document command did not run";

    // Enter saves in the save field whatever its letter case, never in another field.
    f->Speicherfeldname = QStringLiteral("bRUTTO");
    Werkzeug(*f, "Neu");
    // The booking is filled in completely, so that whether Enter saves depends only on the field
    // and not on a missing entry.
    f->KontoAusgang->SetBoundText(QStringLiteral("1200"));
    f->KontoGegen->SetBoundText(QStringLiteral("8400"));
    f->VorlageText->SetText(QStringLiteral("Verkauf"));
    f->TDBNumber1[0]->SetValue(Variant(Eur("20,00")));
    Taste(f->TDBText1[4], Qt::Key_Return);
    EXPECT_TRUE(f->Bearbeitungsmodus) << "Enter in Zusatzinfo moves on";
    Taste(f->TDBNumber1[0], Qt::Key_F3);
    EXPECT_TRUE(f->Bearbeitungsmodus) << "F3 in input mode does nothing";
    // The save field is set as "bRUTTO" and Enter in the gross amount still matches it, so the
    // comparison ignores case.
    Taste(f->TDBNumber1[0], Qt::Key_Return);
    EXPECT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    // One booking inserted at the start and one saved by Enter. Neubuchung marks the placeholder
    // row of a new booking, which this count leaves out.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 2);

    // An empty name must match no field. Otherwise Enter would save from anywhere.
    f->Speicherfeldname.clear();
    Werkzeug(*f, "Neu");
    Taste(f->TDBNumber1[0], Qt::Key_Return);
    EXPECT_TRUE(f->Bearbeitungsmodus) << "an empty save field never saves";
    // Esc in a field cancels the input.
    Taste(f->TDBText1[4], Qt::Key_Escape);
    EXPECT_FALSE(f->Bearbeitungsmodus);
    // Counts without the Neubuchung condition, so that a placeholder left by the cancelled input
    // would raise the result to 3.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), 2) << "the cancel leaves no placeholder";
}

// Runs templates under two option settings: applied at the choice and clearing what they leave
// empty, then applied only when the number field is left. Each block opens its own window after
// setting its options.
TEST_F(BuchungsmaskeEreignisseTest, VorlagenImFenster)
{
    Vorlage(3, {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))},
                {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))},
                {QStringLiteral("UStKonto"), Variant(QStringLiteral("1576"))},
                {QStringLiteral("Brutto"), Variant(Eur("238,00"))},
                {QStringLiteral("EA"), Variant(true)}});
    // Holds nothing but a lower-case Rechenart. It shows both what an empty template clears and
    // that "n" is not taken for "N".
    Vorlage(4, {{QStringLiteral("Rechenart"), Variant(QStringLiteral("n"))}});
    Testskript s;
    {
        Optionen().VorlagenEinsetzungMitLöschung = true;
        auto f = Öffnen();
        Werkzeug(*f, "Neu");
        // Text, amount and account are filled first, so that the clearing by template 4 is
        // visible: amount and account go, while the typed text stays.
        f->VorlageText->SetText(QStringLiteral("getippt"));
        f->TDBNumber1[0]->SetValue(Variant(Eur("50,00")));
        f->KontoAusgang->SetBoundText(QStringLiteral("1000"));
        Wählen(f->VorlageNr, QStringLiteral("4"));
        EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Currency()) << "a template without amounts gives 0";
        EXPECT_EQ(f->EntwurfLesen().Konto[0], QString());
        EXPECT_TRUE(f->KontoAusgang->isEnabled()) << "an emptied account stays open";
        EXPECT_EQ(f->VorlageText->currentText(), QStringLiteral("getippt")) << "an empty template text keeps the typed text";
        EXPECT_TRUE(f->Rechenartoption[0]->isChecked()) << "a lower-case Rechenart is ignored";
        // Accounts that the template supplies are locked, whereas those emptied by template 4
        // stayed open. Its 238,00 gross at 19 % gives 200,00 net.
        Wählen(f->VorlageNr, QStringLiteral("3"));
        EXPECT_EQ(f->EntwurfLesen().Konto[1], QStringLiteral("4400"));
        EXPECT_EQ(f->KontoUSt->BoundText(), QStringLiteral("1576"));
        EXPECT_FALSE(f->KontoGegen->isEnabled());
        EXPECT_FALSE(f->KontoUSt->isEnabled());
        EXPECT_EQ(f->TDBNumber1[2]->Value().toCurrency(), Eur("200,00"));
        EXPECT_TRUE(f->EntwurfLesen().EA);
        // Deleting the template number opens the accounts again.
        f->VorlageNr->setFocus();
        // Selecting all lets one Backspace delete the number; without a number the locked accounts
        // can be edited again.
        f->VorlageNr->lineEdit()->selectAll();
        QTest::keyClick(f->VorlageNr, Qt::Key_Backspace);
        EXPECT_TRUE(f->KontoGegen->isEnabled());
        // A free text longer than the field is cut on leaving.
        f->VorlageText->SetText(QString(60, u'x'));
        // The leave handler is called directly, so the cut from 60 to 50 characters does not
        // depend on a real change of focus.
        f->VorlageText_LostFocus();
        EXPECT_EQ(f->VorlageText->currentText().size(), 50);
        Werkzeug(*f, "Schließen");
    }
    {
        Optionen().VorlagenEinsetzungMitLöschung = false;
        Optionen().VorlagenEinsetzungbeiFeldwechsel = true;
        auto f = Öffnen();
        Werkzeug(*f, "Neu");
        f->VorlageNr->setFocus();
        // The signal is sent explicitly, so that the window notes the number held at entry. On
        // leaving, the template applies only if the number differs from that one.
        emit f->VorlageNr->GotFocus();
        Wählen(f->VorlageNr, QStringLiteral("3"));
        EXPECT_EQ(f->EntwurfLesen().Konto[1], QString()) << "nothing applies while the field is not left";
        f->VorlageNr_LostFocus();
        EXPECT_EQ(f->EntwurfLesen().Konto[1], QStringLiteral("4400"));
        // The template has locked the contra account. It is opened here to put in a different one,
        // which would be overwritten if the template were applied a second time.
        f->KontoGegen->setEnabled(true);
        f->KontoGegen->SetBoundText(QStringLiteral("8400"));
        // Entry and exit with number 3 unchanged. 8400 survives, so a mere pass through the field
        // does not undo later corrections.
        emit f->VorlageNr->GotFocus();
        f->VorlageNr_LostFocus();
        EXPECT_EQ(f->EntwurfLesen().Konto[1], QStringLiteral("8400")) << "left with the number it had: nothing applies";
        Werkzeug(*f, "Schließen");
    }
}

// With a foreign currency the currency amount is the input and the gross amount is derived and
// closed. Without a rate for the date the window returns to the main currency and swaps the two
// fields back.
TEST_F(BuchungsmaskeEreignisseTest, FremdwährungMitKursUndOhne)
{
    Kurs("USD", Date::fromYmd(2024, 5, 1), 0.5);
    // One answer for the one expected message, the missing rate on 30.04.2024.
    Testskript s({vbOK});
    auto f = Öffnen();
    Werkzeug(*f, "Neu");
    f->TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 5, 10)));
    f->KontoAusgang->SetBoundText(QStringLiteral("1200"));
    f->KontoGegen->SetBoundText(QStringLiteral("8400"));
    f->VorlageText->SetText(QStringLiteral("Verkauf in Dollar"));
    f->Währung->setCurrentText(QStringLiteral("USD"));
    // The handler looks up the rate for the booking date and switches the amount fields; the test
    // calls it itself after setting the text.
    f->Währung_ItemChange();
    EXPECT_TRUE(s.gezeigt().empty());
    EXPECT_TRUE(f->TDBNumber1[3]->isEnabled());
    EXPECT_FALSE(f->TDBNumber1[0]->isEnabled());
    // 300 USD at 0.5 are 150,00 in the main currency.
    Betrag(f->TDBNumber1[3], QStringLiteral("300"));
    EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Eur("150,00"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Fremdwaehrung")).isEmpty());
    // A date without rate: the message, the main currency back, the currency amount closed.
    f->TDBDate1[0]->setFocus();
    // Holds the value at entry, against which the leave handler can tell that the date changed. It
    // must be taken before the new date is set.
    f->FeldwertBeimEintritt = f->TDBDate1[0]->Value();
    // One day before the only USD rate begins, so the lookup finds none.
    f->TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 4, 30)));
    f->Datum_LostFocus(0);
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Kein Wechselkurs vorhanden"));
    EXPECT_EQ(f->Währung->currentText(), OffenerMandant().AktuelleHauptwährung);
    EXPECT_FALSE(f->TDBNumber1[3]->isEnabled());
    // Back to the dollar and saved on a date with rate.
    f->TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 5, 10)));
    f->Währung->setCurrentText(QStringLiteral("USD"));
    f->Währung_ItemChange();
    Betrag(f->TDBNumber1[3], QStringLiteral("300"));
    // In input mode "Neu" saves the current booking instead of beginning another, so the window is
    // out of input mode afterwards.
    Werkzeug(*f, "Neu");
    EXPECT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("150,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Währung FROM Journal")).toString(), QStringLiteral("USD"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_nach_Fremdwaehrung")).isEmpty());
}

// Presses F6 in the field and chooses the earlier content `wert` from the list; false when the list
// did not offer it (the list is then closed without a choice).
bool F6Wählen(QWidget* feld, const Variant& wert)
{
    // Shared with the queued lambda, so that the flag stays valid even if the lambda runs after
    // this function has returned.
    auto gefunden = std::make_shared<bool>(false);
    // Queued before F6 is pressed, because the key does not return until the modal list is closed.
    // The lambda then runs in the list's own event loop. If no list opened, it leaves the result
    // false.
    QTimer::singleShot(0, [gefunden, wert] {
        auto* d = qobject_cast<F6Kopie*>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stops at the first matching row. Column 0 is compared by the type wanted: strings as
        // text, dates by day without time, everything else as an amount, where empty cells are
        // skipped.
        for (long r = 0; r < d->TDBGrid1->ZeilenAnzahl() && !*gefunden; ++r) {
            const Variant v = d->TDBGrid1->CellValue(0, r);
            *gefunden = wert.isString()     ? v.toString() == wert.toString()
                        : wert.isDateLike() ? v.isDateLike() && v.toDate() == wert.toDate()
                                            : !v.isNullOrEmpty() && v.toCurrency() == wert.toCurrency();
            if (*gefunden)
                d->TDBGrid1->SetRow(r);
        }
        // One of the two branches must end the dialog, or the key press below would never return.
        if (*gefunden)
            QTest::keyClick(d->TDBGrid1, Qt::Key_Return);
        else
            d->reject();
    });
    Taste(feld, Qt::Key_F6);
    // Lets the queued lambda run when F6 opened nothing. Otherwise it would still be pending and
    // could meet a list opened by a later step.
    QApplication::processEvents();
    return *gefunden;
}

// A value taken over by F6 has to start the same follow-up as a typed one: rate lookup, VAT
// account, range check and recomputation. All cases use one window and are closed unsaved; only
// the booking at the end is stored.
TEST_F(BuchungsmaskeEreignisseTest, F6WirktWieDerGetippteWert)
{
    // Earlier bookings: a VAT rate of 7, the days 14.06.2024 and 20.12.2023 (before the year), the
    // contra account 8400 and the currency USD.
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("107,00"),
            {{QStringLiteral("UStProzent"), Variant(Eur("7"))}, {QStringLiteral("Währung"), Variant(QStringLiteral("USD"))}});
    Buchung(2, Date::fromYmd(2024, 6, 14), Eur("10,00"));
    Buchung(3, Date::fromYmd(2023, 12, 20), Eur("10,00"));
    // Two rates for the same currency, so that a changed date shows in the amount: 300 USD are
    // 150,00 in May and 75,00 in June.
    Kurs("USD", Date::fromYmd(2024, 5, 1), 0.5);
    Kurs("USD", Date::fromYmd(2024, 6, 1), 0.25);
    Testskript s;
    auto f = Öffnen();
    // The values index the array `felder` below, so both must keep the same order.
    enum Feld { Satz, Datum, SplittDatum, Gegenkonto, Währungsfeld };
    struct Fall {
        const char* was;
        Feld feld;
        bool perF6;            // else typed
        int rechenart;         // 0 Brutto, 2 Netto
        const char* währung;   // nullptr: the main currency
        const char* betrag;    // typed into the save field before
        Variant wert;          // the content taken or typed
        const char* brutto;
        const char* ust;
        const char* netto;
        Date datum;            // the date afterwards
        const char* meldung;   // the start of the message shown, nullptr for none
    };
    const Date tag = Date::fromYmd(2024, 5, 10);
    // At the account's 19 %, 107,00 gross is 89,92 net and 17,08 VAT; a rate of 7 would give
    // 100,00 and 7,00. 300 USD at June's 0.25 are 75,00, split into 63,03 and 11,97. 119 USD at
    // 0.5 are 59,50, split into 50,00 and 9,50.
    const Fall fälle[] = {
        // The rate is the VAT account's (1776, 19 %): typing and F6 in its field change nothing.
        {"rate typed, gross", Satz, false, 0, nullptr, "107", Variant(Eur("7")), "107,00", "17,08", "89,92", tag, nullptr},
        {"rate by F6, gross", Satz, true, 0, nullptr, "107", Variant(Eur("7")), "107,00", "17,08", "89,92", tag, nullptr},
        {"rate by F6, net", Satz, true, 2, nullptr, "100", Variant(Eur("7")), "119,00", "19,00", "100,00", tag, nullptr},
        {"day by F6, rate of June", Datum, true, 0, "USD", "300", Variant(Date::fromYmd(2024, 6, 14)), "75,00", "11,97",
         "63,03", Date::fromYmd(2024, 6, 14), nullptr},
        {"day by F6 on the split page, rate of June", SplittDatum, true, 0, "USD", "300", Variant(Date::fromYmd(2024, 6, 14)),
         "75,00", "11,97", "63,03", Date::fromYmd(2024, 6, 14), nullptr},
        {"day by F6 before the year", Datum, true, 0, nullptr, "119", Variant(Date::fromYmd(2023, 12, 20)), "119,00", "19,00",
         "100,00", tag, "Die Eingabe liegt nicht im festgelegten Bereich!"},
        {"contra account by F6 brings its VAT account", Gegenkonto, true, 0, nullptr, "119", Variant(QStringLiteral("8400")),
         "119,00", "19,00", "100,00", tag, nullptr},
        {"currency by F6 looks up its rate: 119 USD at 0,5", Währungsfeld, true, 0, nullptr, "119", Variant(QStringLiteral("USD")),
         "59,50", "9,50", "50,00", tag, nullptr},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.was);
        Werkzeug(*f, "Neu");
        ASSERT_TRUE(f->Bearbeitungsmodus);
        // The previous case may have used the split page, while the fields filled next are on the
        // first one.
        f->TabOne1->setCurrentIndex(0);
        f->TDBDate1[0]->SetValue(Variant(tag));
        f->TDBDate1[1]->SetValue(Variant(tag));
        Wählen(f->KontoAusgang, QStringLiteral("1200"));
        // 8400 brings the VAT account 1776 at 19 %, 8125 none.
        Wählen(f->KontoGegen, fall.feld == Gegenkonto ? QStringLiteral("8125") : QStringLiteral("8400"));
        f->VorlageText->SetText(QStringLiteral("F6"));
        f->Rechenartoption[size_t(fall.rechenart)]->click();
        // Index of the amount that is typed, the others being computed from it: 0 gross, 2 net, 3
        // the currency amount as soon as a foreign currency is chosen.
        int sparfeld = fall.rechenart == 2 ? 2 : 0;
        if (fall.währung) {
            f->Währung->setCurrentText(QString::fromUtf8(fall.währung));
            f->Währung_ItemChange();
            sparfeld = 3;
        }
        Betrag(f->TDBNumber1[size_t(sparfeld)], QString::fromUtf8(fall.betrag));
        // An answer is queued only where a message is expected, so the later check for no open
        // answers also proves that the message really came.
        if (fall.meldung)
            s.antwort(vbOK);
        if (fall.feld == Satz && !fall.perF6) {
            Betrag(f->UStProzentSatz, QStringLiteral("7"));
        } else {
            // The second date field is on the split page, which must be in front for the field to
            // take the focus and the key.
            if (fall.feld == SplittDatum)
                f->TabOne1->setCurrentIndex(1);
            QWidget* const felder[] = {f->UStProzentSatz, f->TDBDate1[0], f->TDBDate1[1], f->KontoGegen, f->Währung};
            QWidget* feld = felder[fall.feld];
            EXPECT_EQ(F6Wählen(feld, fall.wert), fall.feld != Satz) << "the rate field offers no earlier contents";
            f->TabOne1->setCurrentIndex(0);
        }
        // The script collects the messages of all cases so far, so only the last one belongs to
        // this case.
        const QStringList texte = s.texte();
        if (fall.meldung) {
            ASSERT_FALSE(texte.isEmpty());
            EXPECT_TRUE(texte.last().startsWith(QString::fromUtf8(fall.meldung))) << texte.last().toStdString();
            EXPECT_TRUE(texte.last().contains(QStringLiteral("Ihre Eingabe: ") + Format(fall.wert, QStringLiteral("dd.mm.yyyy"))))
                << texte.last().toStdString();
        }
        EXPECT_EQ(s.offeneAntworten(), 0u);
        EXPECT_EQ(f->TDBNumber1[0]->Value().toCurrency(), Eur(fall.brutto));
        EXPECT_EQ(f->TDBNumber1[1]->Value().toCurrency(), Eur(fall.ust));
        EXPECT_EQ(f->TDBNumber1[2]->Value().toCurrency(), Eur(fall.netto));
        // For the day before the booking year the expected date is still 10.05.2024: the refused
        // value is not kept.
        EXPECT_EQ(f->TDBDate1[fall.feld == SplittDatum ? 1 : 0]->Value().toDate(), fall.datum);
        Werkzeug(*f, "Schließen");
        ASSERT_FALSE(f->Bearbeitungsmodus);
    }

    // F6 in the rate field takes nothing: the booking is saved at the VAT account's rate, with
    // the amounts the mask showed.
    Werkzeug(*f, "Neu");
    f->TabOne1->setCurrentIndex(0);
    f->TDBDate1[0]->SetValue(Variant(tag));
    Wählen(f->KontoAusgang, QStringLiteral("1200"));
    Wählen(f->KontoGegen, QStringLiteral("8400"));
    f->VorlageText->SetText(QStringLiteral("F6 gespeichert"));
    f->Rechenartoption[0]->click();
    Betrag(f->TDBNumber1[0], QStringLiteral("107"));
    EXPECT_FALSE(F6Wählen(f->UStProzentSatz, Variant(Eur("7"))));
    // Pressed in input mode, so this saves. The stored row must carry the 19 % that the amounts
    // were computed with, not the 7 asked for by F6.
    Werkzeug(*f, "Neu");
    ASSERT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    auto rs = db().OpenRecordset(QStringLiteral("SELECT UStProzent, UStBetrag, Netto FROM Journal WHERE Buchungstext = 'F6 gespeichert'"),
                                 dao::RecordsetTyp::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(0).toCurrency(), Eur("19"));
    EXPECT_EQ(rs->Value(1).toCurrency(), Eur("17,08"));
    EXPECT_EQ(rs->Value(2).toCurrency(), Eur("89,92"));
    // The cases above were closed without saving, so this month holds only the VAT of the one
    // stored booking.
    EXPECT_EQ(Monat("1776", "Monat05Haben"), Eur("17,08"));
}

// Opens the window through the registered factory: with a booking number it shows that booking,
// and without right 0 the factory returns no window at all, only a message.
TEST_F(BuchungsmaskeEreignisseTest, OhneRechtNullKeinFensterUndMitNummerDasBuchungsjahr)
{
    Buchung(4, Date::fromYmd(2024, 5, 2), Eur("5,00"));
    Fensteranbindung::Fabrik fabrik;
    // The callback keeps the factory it is given in the local variable, so that the test can call
    // it as the main window would.
    BuchungsfensterInstallieren({[&](const QString&, Fensteranbindung::Fabrik fb) { fabrik = std::move(fb); }, {}});
    ASSERT_TRUE(fabrik);
    {
        Testskript s;
        // The factory returns a plain pointer, and the unique_ptr takes over its ownership.
        std::unique_ptr<QWidget> w(fabrik(nullptr, 4));
        auto* f = dynamic_cast<Buchungsmaske*>(w.get());
        ASSERT_NE(f, nullptr);
        f->show();
        QApplication::processEvents();
        // The period is the whole booking year, so the booking asked for is in the list whatever
        // its month.
        EXPECT_EQ(f->Zeitraum->currentText(), QStringLiteral("Jahr 2024"));
        EXPECT_EQ(f->AktuelleZeileLfdNr(), 4);
    }
    Mandantstatus& m = OffenerMandant();
    m.BenutzerverwaltungAktiv = true;
    // Every right is granted except number 0, so the refusal can come from no other right.
    m.Benutzerrechte.fill(true);
    m.Benutzerrechte[0] = false;
    // The refusal must be the same with an empty journal, where booking 4 no longer exists.
    for (bool leer : {false, true}) {
        SCOPED_TRACE(leer);
        if (leer)
            db().Execute(QStringLiteral("DELETE FROM Journal"));
        Testskript s({vbOK});
        std::unique_ptr<QWidget> w(fabrik(nullptr, 4));
        EXPECT_EQ(w, nullptr);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Diese Aktion ist über die Benutzerverwaltung")));
    }
    // Installs again without the callback above, which refers to a local variable of this test.
    BuchungsfensterInstallieren({});
}

// Closing in the middle of a new booking must remove its placeholder row and write only the
// window's own settings to the ini file.
TEST_F(BuchungsmaskeEreignisseTest, SchließenWährendNeubuchungSchreibtNurSeineEinstellungen)
{
    Testskript s;
    // The content before the window opens, or an empty string if the file cannot be opened; it is
    // the base for finding new lines.
    const QString vorher = [] {
        QFile d(IniDateipfad());
        return d.open(QIODevice::ReadOnly) ? QString::fromLatin1(d.readAll()) : QString();   // the file is in code page 1252
    }();
    {
        // The inner block destroys the window before the file is read again, so settings written
        // at either point are included.
        auto f = Öffnen();
        Werkzeug(*f, "Neu");
        ASSERT_TRUE(f->Bearbeitungsmodus);
        f->Speicherfeldname = QStringLiteral("Netto");
        f->close();
    }
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), 0) << "no placeholder left";
    QFile d(IniDateipfad());
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    QStringList neu;
    // Keeps the key of each line that did not occur before, which covers changed values as well as
    // new entries. Section headings are skipped, and sorting makes the result independent of the
    // order in the file.
    for (const QString& zeile : QString::fromLatin1(d.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (!vorher.contains(zeile.trimmed()) && !zeile.startsWith(u'['))
            neu << zeile.section(u'=', 0, 0).trimmed();
    neu.sort();
    EXPECT_EQ(neu.join(u'|').toStdString(), "Speicherfeld|SplittAutoZeilenEinfügen|SplittRechenArt");
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), QString()),
              QStringLiteral("Netto"));
}

// Enters bookings of different kinds by keys and then lets Prüfungsrechner check journal and
// account totals against each other. An error in any one posting shows up there even if the mask
// looked right.
TEST_F(BuchungsmaskeEreignisseTest, SzenarioPerTastenStimmtMitDerBuchungsprüfung)
{
    Kurs("USD", Date::fromYmd(2024, 1, 1), 0.5);
    Kurs("CHF", Date::fromYmd(2024, 1, 1), 1.25);
    Vorlage(7, {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Wareneinkauf"))},
                {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))},
                {QStringLiteral("UStKonto"), Variant(QStringLiteral("1576"))},
                {QStringLiteral("Brutto"), Variant(Eur("59,50"))},
                {QStringLiteral("EA"), Variant(true)}});
    OffenerMandant().Belegorientiert = true;
    Testskript s;
    auto f = Öffnen();
    const Date tag = Date::fromYmd(2024, 5, 10);
    struct Tippbuchung {
        const char* ausgang;
        const char* gegen;
        int art;
        const char* betrag;
        const char* währung;
    };
    // `art` is the index of the Rechenart option. The two foreign amounts use opposite rates: 80
    // USD at 0.5 are 40,00, and 40 CHF at 1.25 are 50,00.
    for (const Tippbuchung& t : {Tippbuchung{"1200", "8400", 0, "119", nullptr},    // Brutto
                                 Tippbuchung{"1200", "8400", 1, "119", nullptr},    // Brutto with typed VAT
                                 Tippbuchung{"1200", "8400", 2, "100", nullptr},    // Netto
                                 Tippbuchung{"1200", "8400", 3, "100", nullptr},    // Netto with typed VAT
                                 Tippbuchung{"1200", "8200", 0, "80", "USD"}, Tippbuchung{"1200", "8200", 0, "40", "CHF"}}) {
        SCOPED_TRACE(t.betrag);
        EXPECT_TRUE(maske::PerTastenBuchen(*f, tag, t.ausgang, t.gegen, t.art, t.betrag, t.währung))
            << s.texte().join(QStringLiteral(" / ")).toStdString();
    }
    // A template.
    Werkzeug(*f, "Neu");
    f->TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 5, 11)));
    // Names the gross amount as the save field, so that Enter there stores the booking.
    f->Speicherfeldname = QStringLiteral("Brutto");
    Wählen(f->VorlageNr, QStringLiteral("7"));
    Taste(f->TDBNumber1[0], Qt::Key_Return);
    ASSERT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    // The template's 59,50 gross is 50,00 net and 9,50 input VAT.
    EXPECT_EQ(Monat("1576", "Monat05Soll"), Eur("9,50"));
    // A change of the template booking.
    Werkzeug(*f, "Ändern");
    ASSERT_TRUE(f->Bearbeitungsmodus);
    Betrag(f->TDBNumber1[0], QStringLiteral("119"));
    Taste(f->TDBNumber1[0], Qt::Key_Return);
    ASSERT_FALSE(f->Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    // 119,00 gross holds 19,00 VAT. A total of 28,50 would mean that the old posting was not taken
    // back before the new one.
    EXPECT_EQ(Monat("1576", "Monat05Soll"), Eur("19,00"));
    // A reversal of the current booking through the correction dialog.
    maske::Umkehren(*f);
    // Debit minus credit is compared, so the result holds whether the reversal posts to the other
    // side or reduces the same one.
    EXPECT_EQ(Monat("1576", "Monat05Soll") - Monat("1576", "Monat05Haben"), Currency()) << "reversed";
    // Six typed bookings, the template booking and its reversal. The change altered an existing
    // row and adds none.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 8);

    Prüfungsrechner rechner;
    rechner.Prüfungsjahr = 2024;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    // Column 5 marks a period with a difference and must be unset in all 13 rows.
    for (int z = 1; z <= 13; ++z)
        EXPECT_FALSE(rechner.Ergebnisliste[0].Value(z, 5).toBool()) << "month " << z;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 0) << rechner.Ergebniszeile[2].toStdString();
}

// Typing accepts only 0 to 99, although the field can show stored values outside that range, such
// as the -1 of a closed batch.
TEST_F(BuchungsmaskeEreignisseTest, StapelNummerNurNullBisNeunundneunzigGetippt)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"), {{QStringLiteral("StapelNr"), Variant(int16_t(-1))}});
    Testskript s;
    auto f = Öffnen(1);
    EXPECT_EQ(f->StapelNr->text(), QStringLiteral("Zu(-1)")) << "a closed batch is shown";
    Werkzeug(*f, "Neu");
    struct Fall {
        const char* getippt;
        const char* bleibt;
    };
    // Refused characters are dropped one by one: the minus of "-5" leaves "5", and the third digit
    // of "100" leaves "10".
    for (const Fall& fall : {Fall{"-5", "5"}, Fall{"100", "10"}, Fall{"99", "99"}, Fall{"0", "0"}}) {
        f->StapelNr->setFocus();
        f->StapelNr->selectAll();
        QTest::keyClicks(f->StapelNr, QString::fromUtf8(fall.getippt));
        EXPECT_EQ(f->StapelNr->text(), QString::fromUtf8(fall.bleibt)) << fall.getippt;
    }
    f->StapelNr->clear();
    QTest::keyClicks(f->StapelNr, QStringLiteral("7"));
    // Leaving the field turns the typed "7" into the display "Offen(7)", while the draft still
    // reads the plain number 7.
    f->TDBText1[4]->setFocus();
    EXPECT_EQ(f->EntwurfLesen().StapelNr.toLong(), 7);
    EXPECT_EQ(f->StapelNr->text(), QStringLiteral("Offen(7)"));
    Werkzeug(*f, "Schließen");
}

// A tool's key runs the tool once and goes no further: Alt+L prints the receipt and opens no menu
// beside it; the main menu's letters are no tool's (Alt+B opens "Buchen").
TEST_F(BuchungsmaskeEreignisseTest, WerkzeugtastenLaufenEinmalUndLassenDemMenüSeineBuchstaben)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    Testskript s;
    std::vector<int32_t> gedruckt;
    // Replaces printing by a note of the booking number. The previous function is kept, because
    // the setting is static and outlives the test.
    const auto vorher = Buchungsmaske::BelegdruckSetzen([&](int32_t nr, QWidget*) { gedruckt.push_back(nr); });
    QMainWindow haupt;
    auto* menü = haupt.menuBar()->addMenu(QStringLiteral("&Buchen"));
    // Shares the letter L with the tool Belegdruck, so Alt+L has two possible takers.
    haupt.menuBar()->addMenu(QStringLiteral("Be&leg"));
    int menüGeöffnet = 0;
    QObject::connect(menü, &QMenu::aboutToShow, [&] { ++menüGeöffnet; });
    // The main window takes ownership as soon as this becomes its central widget, hence no
    // unique_ptr here.
    auto* f = new Buchungsmaske;
    haupt.setCentralWidget(f);
    haupt.resize(1200, 850);
    haupt.show();
    QApplication::processEvents();
    Taste(f->TDBGrid1, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(gedruckt, std::vector<int32_t>{1}) << "Alt+L is the tool Belegdruck";
    EXPECT_FALSE(QApplication::activePopupWidget()) << "a menu of the same letter opened besides";
    Taste(f->TDBGrid1, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(gedruckt, std::vector<int32_t>{1}) << "Alt+B printed";
    EXPECT_EQ(menüGeöffnet, 1) << "Alt+B opened no menu Buchen";
    // An open menu grabs keyboard and mouse, so it is closed before the test ends.
    if (QWidget* offen = QApplication::activePopupWidget())
        offen->close();
    // The replacement refers to the local vector and must not stay installed after this test.
    Buchungsmaske::BelegdruckSetzen(vorher);
}

// F5 has to search the same bookings that the list shows, so the period condition, the filter text
// and the filter's values must all reach the lookup.
TEST_F(BuchungsmaskeEreignisseTest, F5ÜberDieBuchungenMitZeitraumUndFilterwerten)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    Buchung(2, Date::fromYmd(2024, 5, 3), Eur("20,00"));
    Testskript s;
    auto f = Öffnen();
    // Each "?" takes its value from Filterwerte in order. With 15,00 only the booking of 20,00
    // remains.
    f->Filtertext = QStringLiteral("Brutto > ?");
    f->Filterwerte = {Variant(Eur("15,00"))};
    f->BuchungslisteLaden();
    ASSERT_EQ(f->Data1->RecordCount(), 1) << "the filter's value is bound";
    QString filter;
    std::vector<Variant> werte;
    auto* t = new QTimer;
    // Runs inside the lookup's modal loop. The call's filter and values are copied out before the
    // close, as the list may be gone afterwards.
    QObject::connect(t, &QTimer::timeout, [&, t] {
        if (auto* l = qobject_cast<SuchlisteF5*>(QApplication::activeModalWidget())) {
            filter = l->AufrufFilter();
            werte = l->AufrufWerte();
            l->close();
            t->stop();
            t->deleteLater();
        }
    });
    t->start(10);
    Taste(f->TDBGrid1, Qt::Key_F5);
    EXPECT_TRUE(filter.contains(f->Zeitraumbedingung)) << filter.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral("Brutto > ?"))) << filter.toStdString();
    // Exactly one value: the period condition adds no placeholder of its own, so the values still
    // match the question marks.
    ASSERT_EQ(werte.size(), 1u);
    EXPECT_EQ(werte[0].toCurrency(), Eur("15,00"));
}

// Each of the two option sets leaves the tab order once a choice is made in it, independently of
// the other.
TEST_F(BuchungsmaskeEreignisseTest, SplittOptionenVerlassenDieTabfolgeNachDerWahl)
{
    Testskript s;
    auto f = Öffnen();
    f->TabOne1->setCurrentIndex(1);
    EXPECT_EQ(f->SplittAutoZeilen[1]->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    f->SplittAutoZeilen[1]->click();
    // The click was on option 1, yet option 0 is checked: the whole set is taken out, not just the
    // chosen button.
    EXPECT_EQ(f->SplittAutoZeilen[0]->focusPolicy() & Qt::TabFocus, 0) << "Tab passes over the chosen set";
    EXPECT_EQ(f->SplittRechenart[0]->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "the other set stays";
    f->SplittOptionenAusTabfolge(7);
    EXPECT_EQ(f->SplittRechenart[0]->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "another number does nothing";
    // Leaving the tab order was undone for neither set; the untouched one can still take the focus
    // and show its status text.
    f->SplittRechenart[0]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Einstellen der USt-Rechenart für Splittzeilen"));
}

// The second argument of Daten sets the mode: 1 starts with Haben, 2 with Soll, and 0 offers a
// single amount without sides. Index 0 is the Haben field and index 1 the Soll field.
TEST_F(BuchungsmaskeEreignisseTest, SplittAufteilungBetragUndSeite)
{
    QMainWindow haupt;
    haupt.resize(1000, 600);
    haupt.show();
    QApplication::processEvents();
    {
        SplittAufteilung d(&haupt);
        d.Daten(QApplication::font(), 1);
        // About half the width and a third of the height of the 1000 by 600 parent, with room for
        // font and style.
        EXPECT_NEAR(d.width(), 500, 40);
        EXPECT_NEAR(d.height(), 200, 40);
        d.show();
        QApplication::processEvents();
        EXPECT_FALSE(d.Command1[1]->isEnabled()) << "both 0: OK disabled";
        Tippen(d.TDBNumber1[0], QStringLiteral("100"));
        EXPECT_TRUE(d.Command1[1]->isEnabled());
        // Haben already holds 100, and only one side may carry an amount, so the 50 typed into
        // Soll is set back to 0.
        Tippen(d.TDBNumber1[1], QStringLiteral("50"));
        EXPECT_EQ(d.TDBNumber1[1]->Value().toCurrency(), Currency()) << "Haben wins: Soll back to 0";
        EXPECT_LE(d.width(), 560) << "the explanation wraps instead of widening the dialog";
        EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("SplittAufteilung")).isEmpty());
        d.Command1[1]->click();
        // Starts with the opposite of the expected side, so that Rückwert has to write it.
        bool soll = true;
        EXPECT_EQ(d.Rückwert(soll), Eur("100,00"));
        EXPECT_FALSE(soll);
    }
    {
        SplittAufteilung d(&haupt);
        d.Daten(QApplication::font(), 2);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.focusWidget(), d.TDBNumber1[1]) << "mode 2 starts in the Soll field";
        Tippen(d.TDBNumber1[1], QStringLiteral("-70"));
        // Cancels although -70 has been typed: the amount comes back as 0 and `soll` keeps the
        // value set by the caller.
        QTest::keyClick(&d, Qt::Key_Escape);
        bool soll = true;
        EXPECT_EQ(d.Rückwert(soll), Currency()) << "Esc gives 0";
        EXPECT_TRUE(soll) << "and leaves the side alone";
    }
    {
        SplittAufteilung d(&haupt);
        d.Daten(QApplication::font(), 0);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.TDBNumber1[1]->isHidden());
        EXPECT_EQ(d.Statusbar->Caption(), QStringLiteral("Eingabe: Aufteilungsbetrag"));
        // Without sides the sign carries the direction, so a negative amount comes back unchanged.
        Tippen(d.TDBNumber1[0], QStringLiteral("-500"));
        d.Command1[1]->click();
        bool soll = false;
        EXPECT_EQ(d.Rückwert(soll), Eur("-500,00"));
        EXPECT_FALSE(soll);
        EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("SplittAufteilung_Vorlage")).isEmpty());
    }
}

}  // namespace

namespace {

// Closes every F5 lookup list that shows while it lives, choosing the first row that meets
// `kriterium` (none: nothing chosen), and notes the lists' titles.
class F5Listen {
public:
    // Polling starts at once, so create the object directly before the key that opens the list;
    // that key returns only after the timer has closed it.
    explicit F5Listen(QString kriterium = {}) : kriterium_(std::move(kriterium))
    {
        QObject::connect(&t_, &QTimer::timeout, [this] {
            auto* l = qobject_cast<SuchlisteF5*>(QApplication::activeModalWidget());
            if (!l)
                return;
            Titel << l->Titel();
            bool gewählt = false;
            if (!kriterium_.isEmpty() && l->Liste()) {
                // The search runs on a clone, so the list's own position stays put until its
                // bookmark is set in the grid. No match, or a row the grid refuses, ends the list
                // without a choice.
                auto k = l->Liste()->Clone();
                k->FindFirst(kriterium_);
                gewählt = !k->NoMatch() && l->TDBGrid1->SetBookmark(k->Bookmark());
            }
            l->AuswahlBeenden(gewählt);
        });
        t_.start(10);
    }
    // One entry per list closed, in order. A second list opening after the first would therefore
    // show up as an extra title.
    QStringList Titel;

private:
    QString kriterium_;
    // Its destruction ends the polling, and being declared last it goes before the string that its
    // lambda reads.
    QTimer t_;
};

// The mask's settings for an element supply the status text and its resting colour, while the
// focus colour is common to all. F5 then offers the list that fits the field and takes over the
// chosen row's key.
TEST_F(BuchungsmaskeEreignisseTest, SuchlistenDerMaskeMitF5HilfetextUndEingabefarbe)
{
    testutil::ZeileEinfügen(db(), QStringLiteral("Kostenstellen"),
                            {{QStringLiteral("Kostenstelle"), Variant(100.0)}, {QStringLiteral("Text"), Variant(QStringLiteral("Vertrieb"))}});
    Vorlage(7, {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))}});
    // The mask's help text and colours of the contra account; the outgoing account has none.
    Maskenelemente()[9].Hilfetext = QStringLiteral("Gegenkonto der Buchung");
    // Set before the window opens. The outgoing account gets no such entry and shows the fallback
    // text.
    Maskenelemente()[9].BackColor = 0x00E0E0E0;
    Maskenallgemein().Fokusfarbe = 0x0000FFFF;   // yellow (0x00BBGGRR)
    Testskript s;
    auto f = Öffnen();
    Werkzeug(*f, "Neu");
    ASSERT_TRUE(f->Bearbeitungsmodus);

    f->KontoGegen->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Gegenkonto der Buchung"));
    // 0x0000FFFF is read as blue 00, green FF, red FF, hence yellow.
    EXPECT_EQ(f->KontoGegen->EditBackColor(), QColor(255, 255, 0)) << "the input colour while it has the focus";
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Eingabefarbe")).isEmpty());
    f->KontoAusgang->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->KontoGegen->EditBackColor(), QColor(0xE0, 0xE0, 0xE0)) << "its own colour afterwards";
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Ausgangs-Konto"));

    struct Fall {
        TDBCombo* feld;
        const char* kriterium;
        const char* wert;
        const char* titel;
    } fälle[] = {
        {f->KontoGegen, "KontoNr = '8336'", "8336", "Konten"},
        {f->KontoUSt, "KontoNr = '1776'", "1776", "Konten"},
        {f->Kosten, "Kostenstelle = 100", "100", "Kostenstellen"},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.feld->objectName().toStdString());
        // A new object for each case, so that its titles belong to this key press only.
        F5Listen listen(QString::fromUtf8(fall.kriterium));
        Taste(fall.feld, Qt::Key_F5);
        EXPECT_EQ(listen.Titel, QStringList{QString::fromUtf8(fall.titel)});
        EXPECT_EQ(fall.feld->BoundText(), QString::fromUtf8(fall.wert));
    }
    // A list closed without a choice changes nothing.
    {
        // Without a criterion no row is chosen, and the 8336 from the table above must remain.
        F5Listen listen;
        Taste(f->KontoGegen, Qt::Key_F5);
        EXPECT_EQ(listen.Titel.size(), 1);
        EXPECT_EQ(f->KontoGegen->BoundText(), QStringLiteral("8336"));
    }
    // In the template text the window's template search takes F5; the lookup's own list does not
    // open after it.
    {
        F5Listen listen(QStringLiteral("Nr = 7"));
        Taste(f->VorlageText, Qt::Key_F5);
        // Exactly one title, so the window's search has used up the key and the field did not open
        // a list of its own.
        EXPECT_EQ(listen.Titel, QStringList{"Vorlagen"});
        EXPECT_EQ(f->VorlageText->currentText(), QStringLiteral("Miete"));
    }
    // Binding the lookups is no input: the booking in edit still reads its own accounts.
    const Buchungsentwurf e = f->EntwurfLesen();
    EXPECT_EQ(e.Konto[1], QStringLiteral("8336"));
    EXPECT_EQ(e.Kostenstelle, QStringLiteral("100"));
    Werkzeug(*f, "Schließen");
}

}  // namespace

// Follows the document reference through viewing, changing and the different viewers. Only a file
// actually chosen in input mode may alter it.
TEST_F(BuchungsmaskeEreignisseTest, BelegdokumentImBetrachterAnsehenUndWaehlen)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"), {{QStringLiteral("BelegDokument"), Variant(QStringLiteral("/scan/alt.pdf"))}});
    BuchungsfensterInstallieren({});
    ASSERT_TRUE(Buchungsmaske::InstallierterBelegdruck());
    ASSERT_TRUE(Fensterfabrik_(QStringLiteral("BelegDrucken"))) << "the list window prints vouchers through the register";
    // 0 selects the PDF viewer; the value 2 set further down selects the window for documents and
    // e-invoices.
    OffenerMandant().BelegDokumentAnzeigeform = 0;
    OffenerMandant().BelegDokumentVerzeichnisFixieren = true;
    const QString gewählt = dir.path() + QStringLiteral("scan/R5.pdf");
    // Replaces the file dialog by a fixed choice. The previous function is put back at the end,
    // since this one refers to a local variable.
    const auto vorher = BelegdateiauswahlSetzen([&](const Belegdateiwahl&) { return gewählt; });
    auto f = Öffnen(1);
    ASSERT_EQ(f->TDBText1[7]->text(), QStringLiteral("/scan/alt.pdf"));
    // Viewing: the PDF viewer shows, the documents folder is made, nothing is taken over.
    auto name = ModalSchließen();
    f->BelegDokumentBearbeiten();
    EXPECT_EQ(*name, QStringLiteral("BelegDokuPDF"));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("Belege")).exists());
    EXPECT_EQ(f->TDBText1[7]->text(), QStringLiteral("/scan/alt.pdf"));
    // Changing: a file chosen in the viewer comes back as its bare name.
    Werkzeug(*f, "Ändern");
    ASSERT_TRUE(f->Bearbeitungsmodus);
    // ModalSchließen would only close the viewer. Here a file has to be chosen by the button
    // first, hence a timer of its own.
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [t] {
        if (auto* d = dynamic_cast<BelegDokuFenster*>(QApplication::activeModalWidget())) {
            d->Command1[1]->click();
            d->close();
            t->stop();
            t->deleteLater();
        }
    });
    t->start(10);
    f->BelegDokumentBearbeiten();
    EXPECT_EQ(f->TDBText1[7]->text(), QStringLiteral("R5.pdf"));
    // The document field's drop-down button opens the viewer too.
    ASSERT_NE(f->TDBText1[7]->DropDownKnopf(), nullptr);
    // Armed again, because each call serves only one window.
    name = ModalSchließen();
    QTest::mouseClick(f->TDBText1[7]->DropDownKnopf(), Qt::LeftButton);
    EXPECT_EQ(*name, QStringLiteral("BelegDokuPDF"));
    // A date chosen in the calendar is the booking's date.
    f->TDBDate1[0]->setFocus();
    f->TDBDate1[0]->DropDownÖffnen();
    ASSERT_NE(f->TDBDate1[0]->Kalender(), nullptr);
    // Sends the signal that picking a day in the calendar would send; the following event round
    // lets the choice reach the field and the draft.
    emit f->TDBDate1[0]->Kalender()->activated(QDate(2024, 5, 7));
    testutil::EreignisseAbarbeiten();
    EXPECT_EQ(f->EntwurfLesen().Belegdatum.toDate(), Date::fromYmd(2024, 5, 7));
    EXPECT_EQ(f->focusWidget(), f->TDBDate1[0]);
    // The document and e-invoice window: closed without a hand-over, the reference stays as stored.
    OffenerMandant().BelegDokumentAnzeigeform = 2;
    {
        Testskript s;
        name = ModalSchließen();
        f->BelegDokumentBearbeiten();
        EXPECT_EQ(*name, QStringLiteral("BelegDokuExtERg"));
    }
    EXPECT_EQ(f->TDBText1[7]->text(), QStringLiteral("R5.pdf"));
    BelegdateiauswahlSetzen(vorher);
    Testskript s;
    Werkzeug(*f, "Schließen");
    EXPECT_FALSE(f->Bearbeitungsmodus);
}

// The receipt number takes help text and colours from its mask element, falls back to its data
// field's name, and cuts text that is too long when it is left.
TEST_F(BuchungsmaskeEreignisseTest, BelegnummerMitHilfetextEingabefarbeUndFeldlaenge)
{
    Maskenelemente()[2].BackColor = 0x00E0E0E0;
    Maskenallgemein().Fokusfarbe = 0x0000FFFF;   // yellow (0x00BBGGRR)
    Testskript s;
    auto f = Öffnen();
    Werkzeug(*f, "Neu");
    ASSERT_TRUE(f->Bearbeitungsmodus);
    struct Fall {
        const char* hilfetext;
        const char* status;
    } fälle[] = {
        {"Nummer des Belegs", "Eingabefeld Nummer des Belegs"},
        {"", "Eingabefeld Belegnummer"},   // without a help text the field's data field
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.status);
        // Changed while the window is open: the text is read again at each entry into the field.
        Maskenelemente()[2].Hilfetext = QString::fromUtf8(fall.hilfetext);
        // Moves the focus elsewhere first, because setting it on a field that already has it
        // raises no event.
        f->TDBText1[0]->setFocus();
        QApplication::processEvents();
        f->BelegNummer[0]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(LetzterStatustext(), QString::fromUtf8(fall.status));
        EXPECT_EQ(f->BelegNummer[0]->EditBackColor(), QColor(255, 255, 0));
        f->TDBText1[0]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f->BelegNummer[0]->EditBackColor(), QColor(0xE0, 0xE0, 0xE0));
    }
    // A text longer than the receipt number's size is cut to it when the field is left.
    const int32_t länge = BelegnummerLänge();
    // Raised above the permitted size so that three surplus characters can get in. Otherwise the
    // line edit would cut them itself and the rule applied on leaving would not be tested.
    f->BelegNummer[0]->lineEdit()->setMaxLength(länge + 5);
    f->BelegNummer[0]->setFocus();
    f->BelegNummer[0]->setEditText(QString(länge + 3, u'7'));
    f->TDBText1[0]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->BelegNummer[0]->currentText(), QString(länge, u'7'));
    Werkzeug(*f, "Schließen");
}
