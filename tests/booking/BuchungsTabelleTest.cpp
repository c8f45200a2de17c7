// The booking table window offscreen: its rows and balances in both layouts, a new booking
// typed, saved and cancelled, a change and a removal, driven through its named controls, tools
// and keys.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <map>

#include "BuchungsUmgebung.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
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
    EXPECT_EQ(Monat("1200", "Monat01Soll"), Eur("50,00"));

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
    EXPECT_EQ(Monat("1200", "Monat01Soll"), Eur("80,00"));
    EXPECT_EQ(Monat("8336", "Monat01Haben"), Eur("80,00"));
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
    EXPECT_EQ(Monat("1200", "Monat01Soll"), Currency());
    EXPECT_FALSE(Werkzeug(*f, QStringLiteral("Ändern"))->isEnabled());
}

}  // namespace
