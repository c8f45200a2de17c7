// The VAT of a booking as the booking entry window shows it and as the journal keeps it: typed by
// keys inside the main window, every saved row holds the VAT account, rate, VAT, net and gross
// amount that the mask showed before F9, whichever way the VAT account came into the mask.
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "ImDialog.h"
#include "MaskeImHauptfenster.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Einstellungen.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "testutil.h"
#include "ui/Tastenregeln.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// What the mask shows of a booking's VAT, or what a journal row holds of it.
struct UStBild {
    QString UStKonto;
    Currency Satz, Brutto, UStBetrag, Netto;
    bool operator==(const UStBild&) const = default;
};

void PrintTo(const UStBild& b, std::ostream* os)
{
    *os << "USt-Kto " << b.UStKonto.toStdString() << ", " << b.Satz.toPlainString().toStdString() << " %, Brutto "
        << b.Brutto.toPlainString().toStdString() << ", USt " << b.UStBetrag.toPlainString().toStdString() << ", Netto "
        << b.Netto.toPlainString().toStdString();
}

// The amount a number field shows ("7,00", "1.234,50"; an empty field 0).
Currency Gezeigt(const TDBNumber* feld)
{
    const auto d = TDBNumber::TextLesen(feld->text());
    return d ? Currency::fromDouble(*d) : Currency();
}

class BuchungsmaskeUStTest : public MaskeImHauptfenster {
protected:
    void SetUp() override
    {
        MaskeImHauptfenster::SetUp();
        // The 7 % accounts beside the 19 % ones of the surroundings; the VAT accounts carry their rates.
        struct K {
            const char* nr;
            const char* name;
            const char* art;
            double satz;
            const char* automatik;
        };
        const K konten[] = {{"1571", "Vorsteuer 7 %", "V", 7, nullptr},
                            {"1771", "Umsatzsteuer 7 %", "M", 7, nullptr},
                            {"3300", "Wareneingang 7 %", "A", 0, "1571"},
                            {"8300", "Erlöse 7 %", "E", 0, "1771"}};
        for (const K& k : konten)
            testutil::ZeileEinfügen(db(), u("Konten"),
                                    {{u("KontoNr"), Variant(u(k.nr))},
                                     {u("Bezeichnung"), Variant(u(k.name))},
                                     {u("Kontoart"), Variant(u(k.art))},
                                     {u("USTProzent"), k.satz > 0 ? Variant(k.satz) : Variant::null()},
                                     {u("AutomatikUST"), k.automatik ? Variant(u(k.automatik)) : Variant::null()}});
        // Enough money on the bank for the purchases.
        Buchung(1, Date::fromYmd(2024, 1, 2), Eur("10.000,00"));
    }

    // What the mask shows now.
    static UStBild Maske(const Buchungsmaske& f)
    {
        UStBild b;
        b.UStKonto = f.KontoUSt->currentText().section(u' ', 0, 0);
        b.Satz = Gezeigt(f.UStProzentSatz);
        b.Brutto = Gezeigt(f.TDBNumber1[0]);
        b.UStBetrag = Gezeigt(f.TDBNumber1[1]);
        b.Netto = Gezeigt(f.TDBNumber1[2]);
        return b;
    }

    // What the journal row of the newest booking holds.
    UStBild Gespeichert()
    {
        auto rs = db().OpenRecordset(u("SELECT UStKonto, UStProzent, Brutto, UStBetrag, Netto FROM Journal "
                                       "WHERE NOT Neubuchung ORDER BY LfdNr DESC"),
                                     dao::RecordsetTyp::Snapshot);
        UStBild b;
        if (rs->Eof())
            return b;
        b.UStKonto = rs->Value(0).isNullOrEmpty() ? QString() : rs->Value(0).toString();
        b.Satz = Betrag(rs->Value(1));
        b.Brutto = Betrag(rs->Value(2));
        b.UStBetrag = Betrag(rs->Value(3));
        b.Netto = Betrag(rs->Value(4));
        return b;
    }
};

// Four bookings typed one after the other, each forcing another rate than the one before: a sale
// at 19 %, a sale at 7 %, a purchase with 7 % input VAT, a sale at 19 % again. Each is typed from
// F9 in the list to the gross amount, where the mask's VAT is read; F9 saves it, and the journal
// row holds exactly that.
TEST_F(BuchungsmaskeUStTest, JedeGespeicherteZeileWieDieMaskeSieZeigte)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    struct Fall {
        const char* datum;
        const char* gegen;
        const char* text;
        bool ausgabe;
        const char* brutto;
        UStBild erwartet;
    };
    const Fall fälle[] = {
        {"15.03.2024", "8400", "Verkauf R001", false, "119", {u("1776"), Eur("19"), Eur("119"), Eur("19"), Eur("100")}},
        {"16.03.2024", "8300", "Verkauf R002", false, "535", {u("1771"), Eur("7"), Eur("535"), Eur("35"), Eur("500")}},
        {"17.03.2024", "3300", "Einkauf E001", true, "107", {u("1571"), Eur("7"), Eur("107"), Eur("7"), Eur("100")}},
        {"18.03.2024", "8400", "Verkauf R003", false, "238", {u("1776"), Eur("19"), Eur("238"), Eur("38"), Eur("200")}},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.text);
        f.TDBGrid1->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Tippen(u(fall.datum));
        std::map<QString, QString> eingaben{{u("KontoAusgang"), u("<Leeren>1200")},
                                            {u("KontoGegen"), u("<Leeren>") + u(fall.gegen)},
                                            {u("VorlageText"), u("<Leeren>") + u(fall.text)}};
        if (fall.ausgabe != f.SSDBOptSet1[0]->CodeWert().startsWith(u'-'))
            eingaben[u("SSDBOptSet1(0).Option(0)")] = u("<Rechts>");
        Durchtippen(eingaben, u("TDBNumber1(0)"));
        Tippen(u(fall.brutto));
        const UStBild gezeigt = Maske(f);
        EXPECT_EQ(gezeigt, fall.erwartet);
        if (fall.gegen == std::string("8300"))
            Foto("Buchungsmaske_USt_7Prozent");
        Taste(Qt::Key_F9);
        ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(Gespeichert(), gezeigt);
    }
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u(" / ")).toStdString();
}

// The other ways a VAT account comes into the mask, each followed by its rate and saved as
// shown: typed over the automatic account and left, chosen from the list, a template, and the
// VAT account carried over from the booking before. Typing into the rate field changes nothing.
TEST_F(BuchungsmaskeUStTest, JederWegZumUStKontoBringtSeinenSatz)
{
    testutil::ZeileEinfügen(db(), u("Buchungsvorlagen"),
                            {{u("Nr"), Variant(int16_t(5))},
                             {u("Buchungstext"), Variant(u("Verkauf ermäßigt"))},
                             {u("Gegenkonto"), Variant(u("8300"))},
                             {u("UStKonto"), Variant(u("1771"))},
                             {u("Rechenart"), Variant(u("B"))}});
    Testskript s;
    Buchungsmaske& f = Öffnen();
    enum Weg { Getippt, Liste, Vorlage, Übertrag, Satzfeld };
    struct Fall {
        const char* was;
        Weg weg;
        const char* gegen;
        UStBild erwartet;
    };
    const Fall fälle[] = {
        {"typed over the automatic account and left", Getippt, "8400", {u("1771"), Eur("7"), Eur("107"), Eur("7"), Eur("100")}},
        {"chosen from the list", Liste, "8400", {u("1771"), Eur("7"), Eur("107"), Eur("7"), Eur("100")}},
        {"template 5", Vorlage, "8400", {u("1771"), Eur("7"), Eur("107"), Eur("7"), Eur("100")}},
        {"carried over from the booking before", Übertrag, nullptr, {u("1771"), Eur("7"), Eur("107"), Eur("7"), Eur("100")}},
        {"typed into the rate field", Satzfeld, "8400", {u("1776"), Eur("19"), Eur("107"), Eur("17,08"), Eur("89,92")}},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.was);
        // Contra and VAT account of the booking before are carried over into the next one.
        Optionen().BuchungsMaskeKopierfeld[6] = Optionen().BuchungsMaskeKopierfeld[7] = fall.weg == Übertrag;
        Optionen().VorlagenEinsetzungbeiFeldwechsel = true;
        f.TDBGrid1->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Tippen(u("20.03.2024"));
        std::map<QString, QString> eingaben{{u("KontoAusgang"), u("<Leeren>1200")}};
        if (fall.weg == Vorlage)
            eingaben[u("VorlageNr")] = u("<Leeren>5");
        else if (fall.weg != Übertrag)
            eingaben[u("KontoGegen")] = u("<Leeren>") + u(fall.gegen);
        Durchtippen(eingaben, u("TDBNumber1(0)"));
        if (fall.weg == Getippt) {
            f.KontoUSt->setFocus();
            Taste(Qt::Key_A, Qt::ControlModifier);
            Tippen(u("1771"));
            Taste(Qt::Key_Tab);
        } else if (fall.weg == Liste) {
            f.KontoUSt->SetBoundText(u("1771"));
            emit f.KontoUSt->activated(f.KontoUSt->currentIndex());
        }
        f.TDBNumber1[0]->setFocus(Qt::TabFocusReason);
        Taste(Qt::Key_A, Qt::ControlModifier);
        Tippen(u("107"));
        if (fall.weg == Satzfeld) {
            f.UStProzentSatz->setFocus(Qt::TabFocusReason);
            Tippen(u("7"));
            Taste(Qt::Key_Backspace);
            Tippen(u("16"));
            EXPECT_EQ(f.UStProzentSatz->text(), u("19,00")) << "the rate field takes no typing";
        }
        const UStBild gezeigt = Maske(f);
        EXPECT_EQ(gezeigt, fall.erwartet);
        Taste(Qt::Key_F9);
        ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(Gespeichert(), gezeigt);
    }
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u(" / ")).toStdString();
}

// The VAT-side warning ("Einnahme" with an input-VAT account) answered in every way, the input
// then cancelled by Esc or saved: the next booking typed by keys still resolves its accounts,
// brings the contra account's automatic VAT account with its rate, and saves what it shows.
TEST_F(BuchungsmaskeUStTest, NachDerSeitenwarnungLöstDieMaskeKontenWeiterAuf)
{
    enum Schritt { Warnung, Ja, Nein, Esc };
    struct Fall {
        const char* was;
        std::vector<Schritt> schritte;
    };
    const Fall fälle[] = {
        {"warning, Yes, Esc", {Warnung, Ja, Esc}},
        {"warning, Yes, warning, Yes, Esc", {Warnung, Ja, Warnung, Ja, Esc}},
        {"warning, No (saved)", {Warnung, Nein}},
        {"warning, Yes, Esc, twice", {Warnung, Ja, Esc, Warnung, Ja, Esc}},
        {"Esc without a warning", {Esc}},
    };
    // A purchase of 595,00 on 4400 typed from F9 in the list to the gross amount, on the side
    // given.
    const auto tippen = [&](Buchungsmaske& f, bool ausgabe) {
        f.TDBGrid1->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Tippen(u("15.03.2024"));
        std::map<QString, QString> eingaben{{u("KontoAusgang"), u("<Leeren>1200")},
                                            {u("KontoGegen"), u("<Leeren>4400")},
                                            {u("VorlageText"), u("<Leeren>Einkauf E001")}};
        if (ausgabe != f.SSDBOptSet1[0]->CodeWert().startsWith(u'-'))
            eingaben[u("SSDBOptSet1(0).Option(0)")] = ausgabe ? u("<Rechts>") : u("<Links>");
        Durchtippen(eingaben, u("TDBNumber1(0)"));
        Tippen(u("595"));
    };
    const UStBild richtig{u("1576"), Eur("19"), Eur("595"), Eur("95"), Eur("500")};
    // The layout of a start with the default mask form, standard mask 1.
    int16_t form = 0;
    BuchungsmaskeStandardlayout(form);
    Programm().AktuelleMaskenform = form;
    MaskenlayoutGeändert() = false;
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.was);
        Testskript s;
        Buchungsmaske& f = Öffnen();
        for (const Schritt schritt : fall.schritte) {
            switch (schritt) {
            case Warnung:
                if (!f.Bearbeitungsmodus) {
                    ASSERT_NO_FATAL_FAILURE(tippen(f, false));
                }
                break;
            case Ja:
            case Nein: {
                const qsizetype vorher = s.texte().size();
                s.antwort(schritt == Ja ? vbYes : vbNo);
                Taste(Qt::Key_F9);
                ASSERT_EQ(s.texte().size(), vorher + 1);
                EXPECT_TRUE(s.texte().last().startsWith(u("Warnung! Es wird eine Einnahme mit einem Vorsteuerkonto")));
                EXPECT_EQ(f.Bearbeitungsmodus, schritt == Ja);
                if (schritt == Ja) {
                    EXPECT_EQ(Fokusname(), u("KontoUSt"));
                }
                break;
            }
            case Esc:
                if (!f.Bearbeitungsmodus) {
                    f.TDBGrid1->setFocus();
                    Taste(Qt::Key_F9);
                }
                ASSERT_TRUE(f.Bearbeitungsmodus);
                Taste(Qt::Key_Escape);
                ASSERT_FALSE(f.Bearbeitungsmodus);
                break;
            }
        }
        const qsizetype meldungen = s.texte().size();
        ASSERT_NO_FATAL_FAILURE(tippen(f, true));
        EXPECT_EQ(f.KontoAusgang->currentText(), u("1200 Bank"));
        EXPECT_EQ(f.KontoGegen->currentText(), u("4400 Wareneingang"));
        EXPECT_EQ(Maske(f), richtig);
        Taste(Qt::Key_F9);
        ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(s.texte().size(), meldungen) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(Gespeichert(), richtig);
    }
}

// An XRechnung of 119,00 with 19,00 VAT handed from the document window into a new booking: it
// arrives with its VAT account, the account's rate, the VAT and the net amount, and F9 saves it
// as shown. A hand-over with a contra account the client does not keep names it.
TEST_F(BuchungsmaskeUStTest, ERechnungKommtMitIhrerUStAn)
{
    OffenerMandant().BelegDokumentAnzeigeform = 2;
    OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
    const QString eingang = dir.path() + u("eingang/");
    QDir().mkpath(eingang);
    const QString rechnung = eingang + u("ubl_rechnung.xml");
    ASSERT_TRUE(QFile::copy(testutil::fixture(u("erechnung/ubl_rechnung.xml")), rechnung));
    BelegDokuExtERg::DateiwahlSetzen([&](const QString&, const QString&, const QString&, const QString&) { return rechnung; });
    EinstellungSchreiben(u("ImportERgRgArt"), u("1"));
    struct Fall {
        const char* zuweisung;
        const char* meldung;   // the start of the message, nullptr for none
        UStBild erwartet;
    };
    EinstellungSchreiben(u("ExternerViewerERechnungBuchungshilfeDateiAction"), u("2"));
    const Fall fälle[] = {
        {"S (Normal)~19~4400~1576", nullptr, {u("1576"), Eur("19"), Eur("119"), Eur("19"), Eur("100")}},
        {"S (Normal)~19~4711~1576",
         "Folgende Werte des Beleg-Dokuments konnten nicht übernommen werden:\r\rGegenkonto: \u201E4711\u201C ist kein Konto",
         {u("1576"), Eur("19"), Eur("119"), Eur("19"), Eur("100")}},
    };
    Buchungsmaske& f = Öffnen();
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.zuweisung);
        EinstellungSchreiben(u("ImportERgSteuerZuweisungenEingang"), u(fall.zuweisung));
        Testskript s(fall.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
        f.TDBGrid1->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Tippen(u("15.01.2024"));
        Durchtippen({{u("KontoAusgang"), u("<Leeren>1200")}, {u("KontoGegen"), u("<Leeren>4400")}}, u("TDBNumber1(0)"));
        bool übergeben = false;
        ImDialog(u("BelegDokuExtERg"), [&](QDialog& d) {
            auto& b = static_cast<BelegDokuExtERg&>(d);
            QApplication::processEvents();
            b.Command1[5]->click();   // choose the e-invoice
            QApplication::processEvents();
            testutil::Bildschirmfoto(&b, u("BuchungsmaskeUSt_ERechnung_Buchungshilfe"));
            b.Command1[6]->setFocus();
            QTest::keyClick(b.Command1[6], Qt::Key_Space);   // hand over
            übergeben = !b.isVisible();
        });
        Taste(Qt::Key_F9, Qt::ControlModifier);
        Hauptfenster::Ereignisse();
        QApplication::setActiveWindow(haupt_->h);
        ASSERT_TRUE(übergeben);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        if (fall.meldung) {
            ASSERT_FALSE(s.texte().isEmpty());
            EXPECT_TRUE(s.texte().last().startsWith(u(fall.meldung))) << s.texte().last().toStdString();
        } else {
            EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u(" / ")).toStdString();
        }
        const UStBild gezeigt = Maske(f);
        EXPECT_EQ(gezeigt, fall.erwartet);
        EXPECT_TRUE(f.SSDBOptSet1[0]->CodeWert().startsWith(u'-')) << "an incoming invoice is an expense";
        if (!fall.meldung)
            Foto("BuchungsmaskeUSt_ERechnung_uebernommen");
        f.TDBNumber1[0]->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(Gespeichert(), gezeigt);
    }
    BelegDokuExtERg::DateiwahlSetzen({});
}

}  // namespace

// The same path with the warning as the program's real modal box, on a desktop that gives the
// activation back to no window by itself: every key goes to the main window as the windowing
// system delivers it (F9, the answer, Esc), "Ja" is chosen by Shift+Tab and Enter. The box gives the activation back,
// so the next booking still resolves its typed accounts, brings the automatic VAT account with
// its rate and saves what it shows.
TEST_F(BuchungsmaskeUStTest, NachDerEchtenWarnboxLöstDieMaskeKontenWeiterAuf)
{
    TastenregelnInstallieren();
    MeldungsfensterInstallieren();
    const Meldungsanzeige echt = MeldungsanzeigeSetzen({});
    QStringList gezeigt;
    MeldungsanzeigeSetzen({[] { return true; },
                           [&](const QString& text, int flags, const QString& titel) {
                               gezeigt << text;
                               // Answered once the box is the active modal window and holds the
                               // focus (keys sent before would go to the mask behind it).
                               SobaldModal(
                                   QStringLiteral("the warning box"),
                                   [](QWidget& w) {
                                       return qobject_cast<QMessageBox*>(&w) && w.isActiveWindow() && QApplication::focusWidget()
                                              && w.isAncestorOf(QApplication::focusWidget());
                                   },
                                   [](QWidget&) {
                                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                   });
                               return echt.meldung(text, flags, titel);
                           },
                           {}, {}, {}});
    int16_t form = 0;
    BuchungsmaskeStandardlayout(form);
    Programm().AktuelleMaskenform = form;
    MaskenlayoutGeändert() = false;
    Buchungsmaske& f = Öffnen();
    QWindow* hauptfenster = f.window()->windowHandle();
    ASSERT_TRUE(hauptfenster);
    const auto taste = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(hauptfenster, k, m);
        QApplication::processEvents();
    };
    // A purchase of 595,00 on 4400 typed from F9 in the list to the gross amount, on the side
    // given, every key into the control that has the focus.
    const auto eingabe = [&](bool ausgabe) {
        f.TDBGrid1->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Tippen(u("15.03.2024"));
        std::map<QString, QString> eingaben{{u("KontoAusgang"), u("<Leeren>1200")},
                                            {u("KontoGegen"), u("<Leeren>4400")},
                                            {u("VorlageText"), u("<Leeren>Einkauf E001")}};
        if (ausgabe != f.SSDBOptSet1[0]->CodeWert().startsWith(u'-'))
            eingaben[u("SSDBOptSet1(0).Option(0)")] = ausgabe ? u("<Rechts>") : u("<Links>");
        Durchtippen(eingaben, u("TDBNumber1(0)"));
        Tippen(u("595"));
    };
    const UStBild richtig{u("1576"), Eur("19"), Eur("595"), Eur("95"), Eur("500")};
    ASSERT_NO_FATAL_FAILURE(eingabe(false));
    taste(Qt::Key_F9);
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_TRUE(gezeigt[0].startsWith(u("Warnung! Es wird eine Einnahme mit einem Vorsteuerkonto")));
    ASSERT_TRUE(f.Bearbeitungsmodus) << "Ja: the input stays to be corrected";
    EXPECT_TRUE(f.window()->isActiveWindow()) << "the box gave the activation back";
    EXPECT_EQ(Fokusname(), u("KontoUSt"));
    taste(Qt::Key_Escape);
    ASSERT_FALSE(f.Bearbeitungsmodus);
    ASSERT_NO_FATAL_FAILURE(eingabe(true));
    EXPECT_EQ(f.KontoAusgang->currentText(), u("1200 Bank"));
    EXPECT_EQ(f.KontoGegen->currentText(), u("4400 Wareneingang"));
    EXPECT_EQ(Maske(f), richtig);
    taste(Qt::Key_F9);
    EXPECT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(gezeigt.size(), 1) << gezeigt.join(u(" / ")).toStdString();
    EXPECT_EQ(Gespeichert(), richtig);
    MeldungsanzeigeSetzen(echt);
}
