// The booking table window offscreen: its rows and balances in both layouts, a new booking
// typed, saved and cancelled, a change and a removal, driven through its named controls, tools
// and keys.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <map>

#include "BuchungsUmgebung.h"
#include "Hauptfenster.h"
#include "MaskeTippen.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "posting/Pruefung.h"
#include "posting/fenster/Korrekturbuchung.h"
#include "testutil.h"

namespace {

class BuchungsTabelleTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"),
                                {{QStringLiteral("KontoNr"), Variant(QStringLiteral("1200"))},
                                 {QStringLiteral("Buchungsjahr"), Variant(int16_t(2024))},
                                 {QStringLiteral("ABSoll"), Variant(Eur("1000,00"))}});
        EinstellungSchreiben(QStringLiteral("AktuellesFinanzkonto"), QStringLiteral("1200"));
        OffenerMandant().AktuellerZeitraum = 0;
        OffenerMandant().Belegorientiert = false;
    }

    void Gebucht(int32_t nr, Date datum, const char* aus, const char* geg, const char* brutto, const char* netto, bool ea)
    {
        const Currency b = Eur(brutto), n = Eur(netto);
        testutil::BuchungSchreiben(db(), {nr, datum, ea, aus, geg, b == n ? nullptr : "1776", b, n, b - n, false},
                                   {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Buchung %1").arg(nr))},
                                    {QStringLiteral("Währung"), Variant(OffenerMandant().AktuelleHauptwährung)}});
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                                     {Variant(nr)});
        Buchungspaar paar;
        BuchungsWerteLaden(2, paar, *rs);
        Testskript s;
        ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    }

    std::unique_ptr<BuchungsTabelle> Öffnen()
    {
        auto f = std::make_unique<BuchungsTabelle>();
        f->resize(1300, 640);
        f->show();
        QApplication::processEvents();
        return f;
    }

    static QAction* Werkzeug(BuchungsTabelle& f, const QString& name)
    {
        for (QAction* a : f.ActiveBar21->actions())
            if (a->objectName() == name)
                return a;
        ADD_FAILURE() << "no tool " << name.toStdString();
        return nullptr;
    }

    // The visible captions from left to right.
    static QStringList Überschriften(BuchungsTabelle& f)
    {
        std::map<int, QString> nachPosition;
        for (int i = 0; i < f.TDBGrid1->SpaltenAnzahl(); ++i)
            if (f.TDBGrid1->Columns(i).Visible)
                nachPosition[f.TDBGrid1->Order(i)] = f.TDBGrid1->Columns(i).Caption;
        QStringList l;
        for (const auto& [p, t] : nachPosition)
            l << t;
        return l;
    }

    static QString Zelle(BuchungsTabelle& f, int zeile, const QString& spalte)
    {
        return f.TDBGrid1->CellText(f.Spalte(spalte), TDBGrid::ArrayBookmark(zeile));
    }

    // A cell typed into the row in edit: the grid takes the value, then the window's handler runs.
    static void Tippen(BuchungsTabelle& f, const QString& spalte, const Variant& wert)
    {
        const int c = f.Spalte(spalte);
        ASSERT_GE(c, 0) << spalte.toStdString();
        f.Inhalt.Zeilen.SetValue(f.Bearbeitungszeile, c, wert);
        f.ZelleÜbernommen(c);
    }
};

TEST_F(BuchungsTabelleTest, ZeilenUndBeständeInBeidenAufbauten)
{
    Gebucht(1, Date::fromYmd(2024, 1, 10), "1200", "8400", "119,00", "100,00", false);
    Gebucht(2, Date::fromYmd(2024, 2, 3), "4400", "1200", "59,50", "50,00", false);   // 1200 as contra: net
    Gebucht(3, Date::fromYmd(2024, 2, 20), "1200", "4400", "30,00", "30,00", true);
    auto f = Öffnen();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Buchungstabelle 2024"));
    EXPECT_EQ(f->Finanzkonto->currentData().toString(), QStringLiteral("1200"));
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 3);
    EXPECT_EQ(f->Vorbestand->Value().toCurrency(), Eur("1000,00"));
    EXPECT_EQ(Überschriften(*f), (QStringList{"Datum", "Beleg", "Buchungstext", "GegKto", "UStKto", "Einnahme", "Ausgabe", "Bestand"}));
    EXPECT_EQ(Zelle(*f, 1, QStringLiteral("Einnahme")), QStringLiteral("119,00"));
    EXPECT_EQ(Zelle(*f, 2, QStringLiteral("Ausgabe")), QStringLiteral("50,00"));
    EXPECT_EQ(Zelle(*f, 2, QStringLiteral("Einnahme")).trimmed(), QString()) << "zero shows blank";
    EXPECT_EQ(Zelle(*f, 3, QStringLiteral("Bestand")), QStringLiteral("1.039,00"));
    EXPECT_EQ(f->InfoBuchung->text(), QStringLiteral("Normalbuchung\n1200 an 8400/1776"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("BuchungsTabelle")).isEmpty());

    f->TabellenFormAnzeige->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->IdentNrAnzeige->isEnabled());
    EXPECT_EQ(Überschriften(*f),
              (QStringList{"Umsatz", "+/-", "USt", "GegKto", "Beleg", "IdentNr", "Datum", "Buchungstext", "Bestand"}));
    EXPECT_EQ(Zelle(*f, 2, QStringLiteral("Umsatz")), QStringLiteral("50,00"));
    EXPECT_EQ(Zelle(*f, 2, QStringLiteral("+/-")), QStringLiteral("-"));
    EXPECT_EQ(Zelle(*f, 3, QStringLiteral("Bestand")), QStringLiteral("1.039,00"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("BuchungsTabelle_Umsatz")).isEmpty());

    // The period that is already shown does not reload; another one does.
    f->Zeitraum->setCurrentIndex(2);   // February
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 2);
    EXPECT_EQ(f->Vorbestand->Value().toCurrency(), Eur("1119,00"));
    f->close();
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AktuellesFinanzkonto")), QStringLiteral("1200"));
}

TEST_F(BuchungsTabelleTest, NeueBuchungTippenSpeichernUndAbbrechen)
{
    Gebucht(1, Date::fromYmd(2024, 1, 10), "1200", "8400", "119,00", "100,00", false);
    auto f = Öffnen();
    f->Zeitraum->setCurrentIndex(1);
    Testskript s;
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Eingabemodus);
    EXPECT_EQ(Werkzeug(*f, QStringLiteral("Neu"))->text(), QStringLiteral("Speichern<F9>"));
    EXPECT_EQ(Werkzeug(*f, QStringLiteral("Schließen"))->text(), QStringLiteral("Abbruch"));
    EXPECT_FALSE(Werkzeug(*f, QStringLiteral("Ändern"))->isVisible());
    EXPECT_TRUE(f->Buchungsbestand->isVisible());
    EXPECT_FALSE(f->Finanzkonto->isEnabled());
    const int r = f->Bearbeitungszeile;
    ASSERT_EQ(r, 2);
    EXPECT_EQ(f->Inhalt.Wert(r, QStringLiteral("Ausgangskonto")).toString(), QStringLiteral("1200"));
    EXPECT_EQ(f->Inhalt.Wert(r, QStringLiteral("Belegdatum")).toDate(), Date::fromYmd(2024, 1, 20))
        << "today's day in the period's first month";

    {
        // A date outside the shown period (January) is refused and the row keeps its date.
        Testskript m({vbOK});
        Tippen(*f, QStringLiteral("Datum"), Variant(Date::fromYmd(2024, 2, 5)));
        ASSERT_EQ(m.texte().size(), 1);
        EXPECT_TRUE(m.texte()[0].startsWith(QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!")));
        EXPECT_TRUE(m.texte()[0].contains(QStringLiteral("Maximalwert: 31.01.2024")));
        EXPECT_EQ(f->Inhalt.Wert(r, QStringLiteral("Belegdatum")).toDate(), Date::fromYmd(2024, 1, 20));
    }
    Tippen(*f, QStringLiteral("GegKto"), Variant(QStringLiteral("8400")));
    EXPECT_EQ(f->Inhalt.Wert(r, QStringLiteral("UStKonto")).toString(), QStringLiteral("1776")) << "automatic VAT of 8400";
    Tippen(*f, QStringLiteral("Buchungstext"), Variant(QStringLiteral("Barverkauf")));
    Tippen(*f, QStringLiteral("Einnahme"), Variant(Eur("238,00")));
    EXPECT_EQ(f->Inhalt.Wert(r, QStringLiteral("Netto")).toCurrency(), Eur("200,00"));
    EXPECT_EQ(f->Buchungsbestand->Value().toCurrency(), Eur("1357,00"));
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("BuchungsTabelle_Neu")).isEmpty());

    // Enter in the save column saves; a new booking goes on with the next new row.
    f->TDBGrid1->SetCol(f->Spalte(QStringLiteral("Ausgabe")));
    f->TDBGrid1->setFocus();
    QTest::keyClick(f->TDBGrid1, Qt::Key_Return);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungstext FROM Journal WHERE LfdNr = 2")).toString(), QStringLiteral("Barverkauf"));
    EXPECT_EQ(Monat("1200", "Monat01Soll"), Eur("357,00"));
    EXPECT_EQ(Monat("8400", "Monat01Haben"), Eur("300,00"));
    EXPECT_EQ(Monat("1776", "Monat01Haben"), Eur("57,00"));
    ASSERT_TRUE(f->Eingabemodus);
    EXPECT_EQ(f->Bearbeitungszeile, 3);
    EXPECT_EQ(f->Inhalt.Bestand(2), Eur("1357,00"));

    // Esc cancels the next new row: it is gone, nothing is written.
    QTest::keyClick(f->TDBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(f->Eingabemodus);
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 2);
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal")).toLong(), 2);
    EXPECT_EQ(Werkzeug(*f, QStringLiteral("Neu"))->text(), QStringLiteral("Neu<F9>"));
    EXPECT_EQ(s.texte(), QStringList{});
}

TEST_F(BuchungsTabelleTest, ÄnderungUndEntfernen)
{
    OffenerMandant().GoBDProtokollmodus = 2;
    // The whole year is shown: a new row takes today's day and month (20 May).
    auto f = Öffnen();
    {
        // A refused row stays in edit with the cursor on the named column.
        Testskript s({vbOK});
        f->ToolClick(QStringLiteral("Neu"));
        Tippen(*f, QStringLiteral("Einnahme"), Variant(Eur("50,00")));
        f->ToolClick(QStringLiteral("Neu"));
        EXPECT_EQ(s.texte(), QStringList{"Das Konto für das Gegenkonto fehlt!\r\rBitte korrigieren Sie die Eingabe!"});
        EXPECT_TRUE(f->Eingabemodus);
        EXPECT_EQ(f->TDBGrid1->Columns(f->TDBGrid1->Col()).Caption, QStringLiteral("GegKto"));
    }
    {
        Testskript s;
        Tippen(*f, QStringLiteral("GegKto"), Variant(QStringLiteral("8336")));
        f->ToolClick(QStringLiteral("Neu"));
        f->ToolClick(QStringLiteral("Schließen"));
    }
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 1);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("50,00"));

    // Change the amount of the booking.
    f->ZeileWählen(1);
    {
        Testskript s;
        f->ToolClick(QStringLiteral("Ändern"));
        ASSERT_TRUE(f->Eingabemodus);
        EXPECT_FALSE(f->Neuerfassung);
        Tippen(*f, QStringLiteral("Einnahme"), Variant(Eur("80,00")));
        f->ToolClick(QStringLiteral("Neu"));
    }
    EXPECT_FALSE(f->Eingabemodus);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("80,00"));
    EXPECT_EQ(Monat("8336", "Monat05Haben"), Eur("80,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie")).toLong(), 2);
    EXPECT_EQ(f->Inhalt.Bestand(1), Eur("1080,00"));

    // Removing the only row takes it out of the books and reloads an empty table.
    {
        Testskript s({vbYes});
        f->ToolClick(QStringLiteral("Korrektur"));
        EXPECT_EQ(s.texte().value(0), QStringLiteral("Möchten Sie eine Korrekturbuchung durchführen?"));
    }
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 0);
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal")).toLong(), 0);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Currency());
    EXPECT_FALSE(Werkzeug(*f, QStringLiteral("Ändern"))->isEnabled());
}

// The table inside the main window, driven by keys into the focused control. A new row (F9) is
// preset to today's day in the booking year: in today's month for the whole year, in the chosen
// month, or in a quarter's first month. A date typed over the preset replaces it, four-digit year
// and all, without selecting it first; Del on a saved row asks under the table's own caption.
TEST_F(BuchungsTabelleTest, NeueZeilePerTastenImHauptfenster)
{
    qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
    Hauptfenster haupt(QSize(1400, 900));
    // The table open before is closed first (it keeps its period for the client as it closes).
    const auto öffnen = [&](int zeitraum) {
        haupt.AlleSchließen();
        OffenerMandant().AktuellerZeitraum = int16_t(zeitraum);
        auto* f = dynamic_cast<BuchungsTabelle*>(haupt.Befehl(QStringLiteral("BuchenTabelle")));
        if (f) {
            f->TDBGrid1->setFocus();
            QApplication::processEvents();
        }
        return f;
    };
    const auto taste = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    };
    const auto tippen = [](const QString& text) {
        for (const QChar c : text) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QApplication::processEvents();
        }
    };
    struct Fall {
        int code;
        Date datum;
    };
    for (const Fall& fall : {Fall{0, Date::fromYmd(2024, 5, 20)}, Fall{3, Date::fromYmd(2024, 3, 20)},
                             Fall{12, Date::fromYmd(2024, 12, 20)}, Fall{14, Date::fromYmd(2024, 4, 20)},
                             Fall{16, Date::fromYmd(2024, 10, 20)}}) {
        SCOPED_TRACE(fall.code);
        BuchungsTabelle* f = öffnen(fall.code);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->Zeitraum->currentIndex(), fall.code);
        EXPECT_EQ(static_cast<QGroupBox*>(f->ElasticOne1[2])->title(), QStringLiteral("Zeitraum 2024 / Vorbestand"));
        Testskript s;
        taste(Qt::Key_F9);
        ASSERT_TRUE(f->Eingabemodus);
        EXPECT_EQ(f->Inhalt.Wert(f->Bearbeitungszeile, QStringLiteral("Belegdatum")).toDate(), fall.datum);
        taste(Qt::Key_Escape);
        EXPECT_FALSE(f->Eingabemodus) << "Esc drops the new row";
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    }

    // The whole year: the date typed over the preset, the contra account, the text and the
    // amount ("59.50" is 59,50 in the table too), each cell left with Tab; F9 saves.
    BuchungsTabelle* f = öffnen(0);
    ASSERT_TRUE(f);
    Testskript s;
    taste(Qt::Key_F9);
    ASSERT_TRUE(f->Eingabemodus);
    ASSERT_EQ(f->TDBGrid1->Columns(f->TDBGrid1->Col()).Caption, QStringLiteral("Datum"));
    tippen(QStringLiteral("15.03.2024"));
    const std::map<QString, QString> zellen = {{QStringLiteral("GegKto"), QStringLiteral("8336")},
                                               {QStringLiteral("Buchungstext"), QStringLiteral("Beratung")},
                                               {QStringLiteral("Einnahme"), QStringLiteral("59.50")}};
    for (int schritt = 0; schritt < 20 && f->TDBGrid1->Columns(f->TDBGrid1->Col()).Caption != QLatin1String("Ausgabe"); ++schritt) {
        taste(Qt::Key_Tab);
        const QString spalte = f->TDBGrid1->Columns(f->TDBGrid1->Col()).Caption;
        if (const auto it = zellen.find(spalte); it != zellen.end())
            tippen(it->second);
    }
    ASSERT_EQ(f->TDBGrid1->Columns(f->TDBGrid1->Col()).Caption, QStringLiteral("Ausgabe"));
    EXPECT_EQ(f->StapelNr->text(), QStringLiteral("Offen(0)"));
    EXPECT_GE(f->StapelNr->contentsRect().width(), f->StapelNr->fontMetrics().horizontalAdvance(f->StapelNr->text()))
        << "the batch number is shown whole";
    testutil::Bildschirmfoto(haupt.h, QStringLiteral("BuchungsTabelle_Tasten_Neu"));
    taste(Qt::Key_F9);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Wert(QStringLiteral("SELECT Belegdatum FROM Journal WHERE Buchungstext = 'Beratung'")).toDate(), Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto FROM Journal WHERE Buchungstext = 'Beratung'")).toCurrency(), Eur("59,50"));
    EXPECT_EQ(Monat("8336", "Monat03Haben"), Eur("59,50"));
    if (f->Eingabemodus)
        taste(Qt::Key_Escape);   // the next new row
    ASSERT_FALSE(f->Eingabemodus);

    // Del on the saved row: the reversal question under the table's caption, answered No.
    f->TDBGrid1->setFocus();
    s.antwort(vbNo);
    taste(Qt::Key_Delete);
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Möchten Sie eine Korrekturbuchung durchführen?"));
    EXPECT_EQ(s.gezeigt()[0].titel, MeldungsTitel(QString()) + QStringLiteral(" - Buchungstabelle 2024")) << "the table's own caption";
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal")).toLong(), 1);
    qunsetenv("QZBUCH_SHARE");
}

// In the main window: the account selector reached by keys shows its status text; a new row typed
// without the cost centre the booking options make mandatory is refused with booking entry's
// message, and nothing is written until the option allows it.
TEST_F(BuchungsTabelleTest, FinanzkontoStatustextUndPflichtkostenstelle)
{
    qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
    OffenerMandant().NormalbuchungMitKostenstelle = true;
    Hauptfenster haupt(QSize(1400, 900));
    const auto taste = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    };
    const auto tippen = [](const QString& text) {
        for (const QChar c : text) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QApplication::processEvents();
        }
    };
    auto* f = dynamic_cast<BuchungsTabelle*>(haupt.Befehl(QStringLiteral("BuchenTabelle")));
    ASSERT_TRUE(f);
    // From the period back to the account selector.
    f->Zeitraum->setFocus();
    QApplication::processEvents();
    haupt.h->StatustextSetzen(QString());
    for (int i = 0; i < 5 && QApplication::focusWidget() != f->Finanzkonto; ++i)
        taste(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), f->Finanzkonto);
    EXPECT_EQ(haupt.h->StatustextLesen(), QStringLiteral("Eingabe/Auswahl des anzuzeigenden Finanzkontos"));
    testutil::Bildschirmfoto(haupt.h, QStringLiteral("BuchungsTabelle_Finanzkonto_Statustext"));

    f->TDBGrid1->setFocus();
    QApplication::processEvents();
    Testskript s;
    taste(Qt::Key_F9);
    ASSERT_TRUE(f->Eingabemodus);
    tippen(QStringLiteral("15.03.2024"));
    const std::map<QString, QString> zellen = {{QStringLiteral("GegKto"), QStringLiteral("8336")},
                                               {QStringLiteral("Buchungstext"), QStringLiteral("Beratung")},
                                               {QStringLiteral("Einnahme"), QStringLiteral("59,50")}};
    for (int schritt = 0; schritt < 20 && f->TDBGrid1->Columns(f->TDBGrid1->Col()).Caption != QLatin1String("Ausgabe"); ++schritt) {
        taste(Qt::Key_Tab);
        const QString spalte = f->TDBGrid1->Columns(f->TDBGrid1->Col()).Caption;
        if (const auto it = zellen.find(spalte); it != zellen.end())
            tippen(it->second);
    }
    s.antwort(vbOK);
    taste(Qt::Key_F9);
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Die Normalbuchung enthält keine Kostenstelle.\r"
                                                  "Gemäß Einstellung bei den Buchungs-Optionen auf der\r"
                                                  "Karteiseite Prüfen/Belege muss diese bei einer Normalbuchung\r"
                                                  "zwingend vorhanden sein.\r\rBitte ergänzen Sie die Eingabe!"));
    EXPECT_TRUE(f->Eingabemodus) << "the row stays in edit";
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Buchungstext = 'Beratung'")).toLong(), 0);
    EXPECT_EQ(Monat("8336", "Monat03Haben"), Currency());
    // Without the rule the same row is taken.
    OffenerMandant().NormalbuchungMitKostenstelle = false;
    taste(Qt::Key_F9);
    EXPECT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Buchungstext = 'Beratung'")).toLong(), 1);
    EXPECT_EQ(Monat("8336", "Monat03Haben"), Eur("59,50"));
    qunsetenv("QZBUCH_SHARE");
}

// Twenty bookings typed into the table, in both layouts, with VAT accounts and codes and
// templates, then a change, a reversal and a removal. After every step each row's balance is the
// balance before the period plus what the rows up to it put on the account, as the scenario says
// each booking does; at the end the account values agree with the journal in the booking check.
TEST_F(BuchungsTabelleTest, ZwanzigGetippteBuchungenMitÄnderungUmkehrUndEntfernung)
{
    testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                            {{QStringLiteral("Nr"), Variant(int16_t(5))},
                             {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))},
                             {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))},
                             {QStringLiteral("UStKonto"), Variant(QStringLiteral("1576"))},
                             {QStringLiteral("Brutto"), Variant(Eur("119,00"))},
                             {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                             {QStringLiteral("EA"), Variant(true)},
                             {QStringLiteral("FreieBuchung"), Variant(true)}});
    OffenerMandant().UStKuerzelTabelle[0] = {3, QStringLiteral("1776"), Eur("19")};
    auto f = Öffnen();
    f->VorlagenAnzeige->click();
    ASSERT_EQ(f->Zeitraumcode, 0);
    const Currency vorbestand = f->Inhalt.Vorbestand;
    ASSERT_EQ(vorbestand, Eur("1000,00"));

    // What each booking puts on the account, by its number.
    std::map<int32_t, Currency> wirkung;
    auto bestände = [&](const char* schritt) {
        SCOPED_TRACE(schritt);
        Currency summe = vorbestand;
        for (int z = 1; z <= f->Inhalt.Anzahl(); ++z) {
            const int32_t nr = int32_t(f->Inhalt.Wert(z, QStringLiteral("Journal.LfdNr")).toLong());
            // The next new row, still empty and not yet at its sorted place, is no booking yet.
            if (f->Eingabemodus && f->Neuerfassung && z == f->Bearbeitungszeile)
                continue;
            ASSERT_TRUE(wirkung.count(nr)) << "row " << z << " booking " << nr;
            summe += wirkung.at(nr);
            EXPECT_EQ(f->Inhalt.Bestand(z), summe) << "row " << z << " booking " << nr;
        }
    };
    auto nummer = [&](const QString& beleg) {
        return int32_t(Wert(QStringLiteral("SELECT LfdNr FROM Journal WHERE Belegnummer = ?"), {Variant(beleg)}).toLong());
    };

    // A booking as typed: date, receipt, template, contra account, VAT account (standard layout)
    // or VAT code (turnover layout), the amount under "Einnahme"/"Ausgabe" or, in the turnover
    // layout, under "Umsatz" with its sign; and what it puts on the account.
    struct Zeile {
        int monat, tag;
        const char* vorlage;
        const char* gegkto;
        const char* ust;        // nullptr: as the contra account or the template left it
        const char* spalte;     // "Einnahme", "Ausgabe", "+" or "-"; nullptr: the template's amount
        const char* betrag;
        const char* wirkung;
    };
    const Zeile standard[] = {
        {1, 5, nullptr, "8400", nullptr, "Einnahme", "119,00", "119,00"},
        {1, 8, nullptr, "4400", nullptr, "Ausgabe", "59,50", "-59,50"},
        {1, 3, nullptr, "8336", nullptr, "Einnahme", "200,00", "200,00"},   // sorts before the first
        {2, 1, "5", nullptr, nullptr, nullptr, nullptr, "-119,00"},
        {2, 10, nullptr, "8400", "", "Einnahme", "50,00", "50,00"},
        {2, 15, nullptr, "4400", "1576", "Ausgabe", "23,80", "-23,80"},
        {3, 1, nullptr, "8125", nullptr, "Einnahme", "1000,00", "1000,00"},
        {3, 5, nullptr, "4400", nullptr, "Ausgabe", "0,30", "-0,30"},
        {3, 5, nullptr, "4400", nullptr, "Ausgabe", "11,90", "-11,90"},
        {1, 31, nullptr, "8400", nullptr, "Einnahme", "11,90", "11,90"},
    };
    const Zeile umsatz[] = {
        {4, 2, nullptr, "8125", "3", "+", "238,00", "238,00"},
        {4, 3, nullptr, "4400", nullptr, "-", "119,00", "-119,00"},
        {4, 4, nullptr, "8400", nullptr, "+", "59,50", "59,50"},
        {4, 5, nullptr, "8336", nullptr, "+", "300,00", "300,00"},
        {4, 6, nullptr, "4400", "x", "-", "40,00", "-40,00"},
        {2, 20, nullptr, "8400", nullptr, "+", "23,80", "23,80"},
        {5, 1, nullptr, "4400", nullptr, "-", "1190,00", "-1190,00"},
        {5, 2, nullptr, "8125", nullptr, "+", "17,00", "17,00"},
        {5, 3, "5", nullptr, nullptr, nullptr, nullptr, "-119,00"},
        {5, 4, nullptr, "8400", nullptr, "+", "5,95", "5,95"},
    };
    int belegzähler = 0;
    auto tippen = [&](const Zeile& z) {
        const QString beleg = QStringLiteral("S%1").arg(++belegzähler, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(beleg.toStdString());
        ASSERT_TRUE(f->Eingabemodus);
        Tippen(*f, QStringLiteral("Datum"), Variant(Date::fromYmd(2024, z.monat, z.tag)));
        if (z.vorlage)
            Tippen(*f, QStringLiteral("Nr"), Variant(QString::fromUtf8(z.vorlage)));
        Tippen(*f, QStringLiteral("Beleg"), Variant(beleg));
        Tippen(*f, QStringLiteral("Buchungstext"), Variant(QStringLiteral("Schritt ") + beleg));
        if (z.gegkto)
            Tippen(*f, QStringLiteral("GegKto"), Variant(QString::fromUtf8(z.gegkto)));
        if (z.ust)
            Tippen(*f, f->StandardTabellenform ? QStringLiteral("UStKto") : QStringLiteral("USt"), Variant(QString::fromUtf8(z.ust)));
        if (z.spalte && (*z.spalte == '+' || *z.spalte == '-')) {
            Tippen(*f, QStringLiteral("Umsatz"), Variant(Eur(z.betrag)));
            f->Vorzeichentaste(*z.spalte == '+');
        } else if (z.spalte) {
            Tippen(*f, QString::fromUtf8(z.spalte), Variant(Eur(z.betrag)));
        }
        f->ToolClick(QStringLiteral("Neu"));   // saves and goes on with the next new row
        const int32_t nr = nummer(beleg);
        ASSERT_GT(nr, 0) << "not saved";
        wirkung[nr] = Eur(z.wirkung);
        bestände(qPrintable(beleg));
    };

    Testskript s;
    f->ToolClick(QStringLiteral("Neu"));
    for (const Zeile& z : standard)
        ASSERT_NO_FATAL_FAILURE(tippen(z));
    f->ToolClick(QStringLiteral("Schließen"));   // the empty next row is dropped
    ASSERT_FALSE(f->Eingabemodus);
    f->TabellenFormAnzeige->click();
    QApplication::processEvents();
    ASSERT_FALSE(f->StandardTabellenform);
    f->ToolClick(QStringLiteral("Neu"));
    for (const Zeile& z : umsatz)
        ASSERT_NO_FATAL_FAILURE(tippen(z));
    f->ToolClick(QStringLiteral("Schließen"));
    ASSERT_EQ(f->Inhalt.Anzahl(), 20);
    EXPECT_EQ(Wert(QStringLiteral("SELECT UStKonto FROM Journal WHERE Belegnummer = 'S11'")).toString(), QStringLiteral("1776"))
        << "VAT code 3";
    EXPECT_EQ(Wert(QStringLiteral("SELECT UStBetrag FROM Journal WHERE Belegnummer = 'S11'")).toCurrency(), Eur("38,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT UStKonto FROM Journal WHERE Belegnummer = 'S15'")).toString(), QString()) << "VAT code x";
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungsart FROM Journal WHERE Belegnummer = 'S19'")).toString(), QStringLiteral("FR"))
        << "template";
    bestände("typed");

    // A change of the amount of S07 (1 000,00 → 800,00).
    const int32_t s07 = nummer(QStringLiteral("S07"));
    f->ZeileWählen(f->Inhalt.Zeilen.Find(1, f->Inhalt.Spalte(QStringLiteral("Journal.LfdNr")), Variant(s07)));
    f->ToolClick(QStringLiteral("Ändern"));
    ASSERT_TRUE(f->Eingabemodus);
    Tippen(*f, QStringLiteral("Umsatz"), Variant(Eur("800,00")));
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_FALSE(f->Eingabemodus);
    wirkung[s07] = Eur("800,00");
    bestände("changed");

    // A reversal of S02 through the correction dialog: its row becomes the current one.
    const int32_t s02 = nummer(QStringLiteral("S02"));
    f->ZeileWählen(f->Inhalt.Zeilen.Find(1, f->Inhalt.Spalte(QStringLiteral("Journal.LfdNr")), Variant(s02)));
    OffenerMandant().Belegorientiert = true;
    maske::KorrekturBestätigen();
    f->ToolClick(QStringLiteral("Korrektur"));
    const int32_t umkehr = int32_t(Wert(QStringLiteral("SELECT Max(LfdNr) FROM Journal")).toLong());
    ASSERT_NE(umkehr, s02);
    EXPECT_EQ(f->AktuelleLfdNr(), umkehr) << "the reversal is the current row";
    wirkung[umkehr] = -wirkung.at(s02);
    ASSERT_EQ(f->Inhalt.Anzahl(), 21);
    bestände("reversed");

    // Removal of S14.
    OffenerMandant().Belegorientiert = false;
    const int32_t s14 = nummer(QStringLiteral("S14"));
    f->ZeileWählen(f->Inhalt.Zeilen.Find(1, f->Inhalt.Spalte(QStringLiteral("Journal.LfdNr")), Variant(s14)));
    {
        Testskript k({vbYes});
        f->ToolClick(QStringLiteral("Korrektur"));
    }
    EXPECT_EQ(nummer(QStringLiteral("S14")), 0);
    ASSERT_EQ(f->Inhalt.Anzahl(), 20);
    bestände("removed");
    EXPECT_EQ(s.texte(), QStringList{});

    // The last balance is the account's by its monthly values, and the booking check finds the
    // account values equal to what the journal gives.
    Currency bewegung;
    for (int m = 1; m <= 12; ++m)
        bewegung += Monat("1200", qPrintable(QStringLiteral("Monat%1Soll").arg(m, 2, 10, QLatin1Char('0'))))
                    - Monat("1200", qPrintable(QStringLiteral("Monat%1Haben").arg(m, 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(f->Inhalt.Bestand(f->Inhalt.Anzahl()), vorbestand + bewegung);
    Prüfungsrechner rechner;
    rechner.Prüfungsjahr = 2024;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    for (int z = 1; z <= 13; ++z)
        EXPECT_FALSE(rechner.Ergebnisliste[0].Value(z, 5).toBool()) << "month " << z;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 0) << rechner.Ergebniszeile[2].toStdString();
}

}  // namespace
