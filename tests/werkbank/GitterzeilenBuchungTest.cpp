// The grids a bookkeeper types into around booking entry, each opened in the real main window as
// the program opens it: the split lines of the booking mask, the receipt cycles and required fields
// of its options, the templates of the e-invoice assistant, the BWA plan figures and the new
// contents of search and replace. Values typed down a column and across a row are all stored by the
// window's save; a text a cell cannot take gives one message and stops the save or close, with the
// text kept in the cell's editor.
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>

#include "Gittereingabe.h"
#include "base/Format.h"
#include "booking/Splittzeilen.h"
#include "booking/fenster/BuchungsOptionen.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/SuchenErsetzen.h"
#include "core/Belegkreise.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Testskript.h"
#include "reports/planning/BWAPlanwerte.h"
#include "reports/planning/fenster/BWAPlanzahlen.h"
#include "ui/datsuche.h"

namespace {

using S = Splittentwurf::Spalte;

// ----- plain tables (the options' receipt cycles and required fields) ----------------------------

// A cell of a plain table made current by a click, as the user points at it.
void TabellenzelleKlicken(QTableWidget& t, int zeile, int spalte)
{
    t.scrollToItem(t.item(zeile, spalte));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, t.visualItemRect(t.item(zeile, spalte)).center());
    Ereignisse();
}

// The page of a tab control that holds `w` shown.
void Seite(QTabWidget& reiter, QWidget& w)
{
    for (int i = 0; i < reiter.count(); ++i)
        if (reiter.widget(i)->isAncestorOf(&w))
            reiter.setCurrentIndex(i);
    Ereignisse();
    ASSERT_TRUE(w.isVisible());
}

// ----- ways in ---------------------------------------------------------------------------------------

// The booking mask as "Buchen > Bearbeiten" opens it.
Buchungsmaske* Maske(Gitterweg& w, QPointer<QMdiSubWindow>& rahmen)
{
    rahmen = w.Werkfenster(u("BuchenBearbeiten"));
    return rahmen ? dynamic_cast<Buchungsmaske*>(rahmen->widget()) : nullptr;
}

void FensterZu(QPointer<QMdiSubWindow>& rahmen)
{
    Meldungsskript still;
    delete rahmen.data();
    Ereignisse();
}

// The data search of the booking mask (tool "Suchen") on the bookings of counter account 4210, left
// by "Suchen und Ersetzen": the dialog of search and replace opens on the bookings found, and
// `schritte` run in it.
bool SuchenUndErsetzen(Gitterweg& w, Buchungsmaske& f, const std::function<void(QDialog&)>& schritte)
{
    return w.ImDialog(
        u("SuchenErsetzen"),
        [&] {
            w.ImDialog(u("datsuche"), [&] { f.ActiveBar21_ToolClick(u("Suchen")); }, [&](QDialog& dlg) {
                auto& d = dynamic_cast<datsuche&>(dlg);
                const auto treffer = d.List1->findItems(u("Journal.Gegenkonto"), Qt::MatchExactly);
                ASSERT_EQ(treffer.size(), 1);
                d.List1->setCurrentItem(treffer[0]);
                d.Text1->setText(u("4210"));
                Klicken(d.commask[6]);   // "Suchen und Ersetzen"
            });
        },
        schritte);
}

// The booking mask's options (tool "Optionen") show the page of the required fields, which the
// register's call (for the booking table) leaves out.
[[maybe_unused]] const bool buchungsoptionenZugang = GitterZugangMelden("BuchungsOptionen", [](Gitterweg& w, const auto& zeigen) {
    QPointer<QMdiSubWindow> rahmen;
    Buchungsmaske* f = Maske(w, rahmen);
    ASSERT_TRUE(f);
    EXPECT_TRUE(w.ImDialog(u("BuchungsOptionen"), [&] { f->ActiveBar21_ToolClick(u("Optionen")); }, [&](QDialog& d) { zeigen(d, u("BuchungsOptionen")); }));
    FensterZu(rahmen);
});

// Search and replace takes its contents only on bookings a data search of the booking mask has
// found: "Suchen", a condition, "Suchen / Ersetzen".
[[maybe_unused]] const bool suchenErsetzenZugang = GitterZugangMelden("SuchenErsetzen", [](Gitterweg& w, const auto& zeigen) {
    QPointer<QMdiSubWindow> rahmen;
    Buchungsmaske* f = Maske(w, rahmen);
    ASSERT_TRUE(f);
    EXPECT_TRUE(SuchenUndErsetzen(w, *f, [&](QDialog& d) { zeigen(d, u("SuchenErsetzen")); }));
    FensterZu(rahmen);
});

[[maybe_unused]] const bool splitt = GitterGeprüft("BuchenBearbeiten:TDBGrid2");
[[maybe_unused]] const bool belegkreise = GitterGeprüft("BuchungsOptionen:TDBGrid1");
[[maybe_unused]] const bool pflichtfelder = GitterGeprüft("BuchungsOptionen:TDBGrid2");
[[maybe_unused]] const bool vorgaben = GitterGeprüft("BelegDokuExtERg:TDBGrid1(0)");
[[maybe_unused]] const bool zuweisungen = GitterGeprüft("BelegDokuExtERg:TDBGrid1(1)");
[[maybe_unused]] const bool bwaPlan = GitterGeprüft("BWAPlanzahlen:TDBGrid1");
[[maybe_unused]] const bool ersetzen = GitterGeprüft("SuchenErsetzen:TDBGrid2");

class GitterzeilenBuchung : public Eingabewerkbank {
protected:
    // The texts of a query's rows, its columns joined by "|" (amounts as BetragOderNull writes them).
    QStringList Zeilen(const QString& sql, std::vector<Variant> parameter = {})
    {
        QStringList liste;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, parameter);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList zellen;
            for (int i = 0; i < rs->FieldCount(); ++i)
                zellen << (rs->Value(i).isNullOrEmpty() ? QString() : rs->Value(i).toString());
            liste << zellen.join(u"|");
        }
        rs->Close();
        return liste;
    }

    // The grid entered on a cell by a click, with the focus.
    static void Auf(TDBGrid& g, int zeile, int spalte)
    {
        g.setFocus(Qt::OtherFocusReason);
        Ereignisse();
        ZelleKlicken(g, zeile, spalte);
        ASSERT_EQ(g.Row(), zeile);
        ASSERT_EQ(g.Col(), spalte);
    }
};

}  // namespace

// A split booking begun with "Neu" on the page "2-Splittbuchung": the first line typed across by
// Tab (account, text, debit), the credit amounts of the next two lines typed down their column (left
// by Down) and their accounts down the account column, or those two lines typed across with Enter
// between the values (Enter moves on as Tab does, past a line's last cell into the next); F9 stores the
// booking with its three lines to the cent. An amount the grid cannot read ("12,3x") is refused with
// one message before F9 and before the close of the window, and the cell keeps its text.
TEST_F(GitterzeilenBuchung, SplitLinesTypedDownAndAcrossAreStoredByF9)
{
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Down");
        QPointer<QMdiSubWindow> rahmen;
        Buchungsmaske* f = Maske(*this, rahmen);
        ASSERT_TRUE(f);
        {
            Testskript still;
            f->ActiveBar21_ToolClick(u("Neu"));
        }
        ASSERT_TRUE(f->Bearbeitungsmodus);
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_EQ(f->TabOne1->currentIndex(), 1);
        f->TDBDate1[1]->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Tippen(u("14.05.2024"));
        Taste(Qt::Key_Tab);
        TDBGrid& g = *f->TDBGrid2;
        ASSERT_NO_FATAL_FAILURE(Auf(g, 0, S::KontoNr));
        const QString text = enter ? u("Kasse E") : u("Kasse D");
        {
            Testskript s;
            const std::map<int, QString> zellen = {{S::KontoNr, u("1200")}, {S::Buchungstext, text}, {S::Soll, u("100,01")}};
            for (int schritt = 0; schritt < 10 && g.Row() == 0; ++schritt) {
                if (const auto it = zellen.find(g.Col()); it != zellen.end())
                    ZeileEntlang(g, {it->second});
                else
                    Taste(Qt::Key_Tab);
            }
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        }
        ASSERT_EQ(g.Row(), 1) << "Tab past the line's last cell did not go on to the next line";
        if (enter) {
            // The next two lines typed across with Enter alone, as a bookkeeper types them: the
            // credit of a line, Enter, and the account of the next line goes into that line.
            Testskript s;
            for (const auto& [konto, haben] : {std::pair{u("8400"), u("60")}, std::pair{u("8300"), u("40,01")}}) {
                const long zeile = g.Row();
                const std::map<int, QString> zellen = {{S::KontoNr, konto}, {S::Haben, haben}};
                for (int schritt = 0; schritt < 10 && g.Row() == zeile; ++schritt) {
                    if (const auto it = zellen.find(g.Col()); it != zellen.end())
                        ZeileEntlang(g, {it->second}, Qt::Key_Return);
                    else
                        Taste(Qt::Key_Return);
                }
                ASSERT_EQ(g.Row(), zeile + 1) << "Enter past the line's last cell did not go on to the next line";
                ASSERT_EQ(g.Col(), int(S::KontoNr));
            }
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        } else {
            ASSERT_NO_FATAL_FAILURE(Auf(g, 1, S::Haben));
            SpalteHinab(g, {u("60"), u("40,01")});
            ASSERT_NO_FATAL_FAILURE(Auf(g, 1, S::KontoNr));
            SpalteHinab(g, {u("8400"), u("8300")});
        }
        testutil::Bildschirmfoto(h, enter ? u("gitterzeilen_splitt_enter") : u("gitterzeilen_splitt_down"));

        ASSERT_NO_FATAL_FAILURE(Auf(g, 2, S::Haben));
        Abgelehnt(g, u("12,3x"), [&] { Taste(Qt::Key_F9); }, u("Sie haben keine gültige Zahl eingegeben!"));
        EXPECT_TRUE(f->Bearbeitungsmodus) << "F9 saved over the refused amount";
        Abgelehnt(g, u("12,3y"), [&] { rahmen->close(); }, u("Sie haben keine gültige Zahl eingegeben!"));
        testutil::Bildschirmfoto(h, u("gitterzeilen_splitt_abgelehnt"));
        Tippen(u("40,01"));
        {
            Testskript s;
            Taste(Qt::Key_F9);
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        }
        EXPECT_FALSE(f->Bearbeitungsmodus) << "F9 did not save the split booking";
        const QString lfd = Zeilen(u("SELECT LfdNr FROM Journal WHERE Buchungstext = ?"), {Variant(text)}).value(0);
        ASSERT_FALSE(lfd.isEmpty()) << "no booking with the first line's text";
        const QString zeilen = u("SELECT KontoNr, Soll, Haben FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile");
        dao::RecordsetPtr rs = db().OpenRecordset(zeilen, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfd.toInt())});
        const std::vector<std::tuple<QString, QString, QString>> erwartet = {
            {u("1200"), u("100.01"), u("-")}, {u("8400"), u("-"), u("60")}, {u("8300"), u("-"), u("40.01")}};
        for (const auto& [konto, soll, haben] : erwartet) {
            SCOPED_TRACE(konto.toStdString());
            ASSERT_FALSE(rs->Eof()) << "a line is missing";
            EXPECT_EQ(rs->Value(0).toString(), konto);
            const auto betrag = [](const Variant& v) {
                return v.isNullOrEmpty() || dao::BetragOderNull(v).toPlainString() == u"0" ? u("-") : dao::BetragOderNull(v).toPlainString();
            };
            EXPECT_EQ(betrag(rs->Value(1)), soll);
            EXPECT_EQ(betrag(rs->Value(2)), haben);
            rs->MoveNext();
        }
        EXPECT_TRUE(rs->Eof()) << "more lines than typed";
        rs->Close();
        FensterZu(rahmen);
    }
}

// The booking mask's options (tool "Optionen"): the current values of the receipt cycles typed down
// their column and the error texts of the required fields typed down theirs (each left by Down, or
// by Enter, which moves on as Tab does, over the box beside each text), and one row of the required
// fields across by Tab; OK stores them in
// the client's settings. A cycle value with the separator ";" is refused with one message by the
// next key and by OK; the dialog stays open with the text in its cell.
TEST_F(GitterzeilenBuchung, ReceiptCyclesAndRequiredFieldsTypedInTheOptionsAreStoredByOK)
{
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Down");
        QPointer<QMdiSubWindow> rahmen;
        Buchungsmaske* f = Maske(*this, rahmen);
        ASSERT_TRUE(f);
        const QStringList kreise = enter ? QStringList{u("R0101"), u("K0202")} : QStringList{u("A0001"), u("B0002")};
        const QStringList texte = enter ? QStringList{u("Datum fehlt E"), u("Konto fehlt E"), u("Betrag fehlt E")}
                                        : QStringList{u("Datum fehlt"), u("Konto fehlt"), u("Betrag fehlt")};
        bool fertig = false;
        bool pflichtVorher = false;
        EXPECT_TRUE(ImDialog(u("BuchungsOptionen"), [&] { f->ActiveBar21_ToolClick(u("Optionen")); }, [&](QDialog& dlg) {
            auto& d = dynamic_cast<BuchungsOptionen&>(dlg);
            QTableWidget& k = *d.TDBGrid1;
            ASSERT_GE(k.rowCount(), 3);
            Seite(*d.VideoSoftIndexTab1, k);
            k.setFocus(Qt::OtherFocusReason);
            TabellenzelleKlicken(k, 0, 1);
            if (enter)
                // Enter moves on as Tab does: past the cycle's value to its box "Kopieren", and from
                // there to the next cycle's value.
                for (const QString& kreis : kreise) {
                    const int zeile = k.currentRow();
                    TabelleEntlang(k, {kreis}, Qt::Key_Return);
                    EXPECT_EQ(k.currentColumn(), 2) << "Enter did not go on to the box";
                    Taste(Qt::Key_Return);
                    EXPECT_EQ(k.currentRow(), zeile + 1);
                    EXPECT_EQ(k.currentColumn(), 1) << "Enter on the box did not go on to the next cycle";
                }
            else
                TabelleHinab(k, kreise);
            {
                Testskript s;
                TabelleAbgelehnt(k, u("12;3"), [&] { Taste(Qt::Key_Down); }, u("Der aktuelle Wert"), u("\""));
            }
            testutil::Bildschirmfoto(&d, u("gitterzeilen_belegkreise_abgelehnt"));
            TabelleAbgelehnt(k, u("12;4"), [&] { Klicken(d.Commask1[1]); }, u("Der aktuelle Wert"), u("\""));
            Tippen(u("C0003"));
            Taste(Qt::Key_Return);

            QTableWidget& p = *d.TDBGrid2;
            Seite(*d.VideoSoftIndexTab1, p);
            ASSERT_GE(p.rowCount(), 5);
            p.setFocus(Qt::OtherFocusReason);
            TabellenzelleKlicken(p, 0, 2);
            if (enter)
                // From an error text Enter goes on to the next row's box "Pflichtfeld", and from
                // there to its error text.
                for (const QString& text : texte) {
                    const int zeile = p.currentRow();
                    TabelleEntlang(p, {text}, Qt::Key_Return);
                    EXPECT_EQ(p.currentRow(), zeile + 1);
                    EXPECT_EQ(p.currentColumn(), 1) << "Enter did not go on to the next row's box";
                    Taste(Qt::Key_Return);
                    EXPECT_EQ(p.currentColumn(), 2) << "Enter on the box did not go on to the error text";
                }
            else
                TabelleHinab(p, texte);
            TabelleAbgelehnt(p, u("Fehlt|Konto"), [&] { Taste(Qt::Key_Down); }, u("Die Zeichen \"|\" und \"~\""));
            TabelleAbgelehnt(p, u("Fehlt~Konto"), [&] { Klicken(d.Commask1[1]); }, u("Die Zeichen \"|\" und \"~\""));
            Tippen(u("Kosten fehlt"));
            Taste(Qt::Key_Return);
            // Across the fifth row: the mandatory box by the space bar, the error text by typing.
            TabellenzelleKlicken(p, 4, 1);
            pflichtVorher = p.item(4, 1)->checkState() == Qt::Checked;
            Taste(Qt::Key_Space);
            Taste(Qt::Key_Tab);
            EXPECT_EQ(p.currentColumn(), 2) << "Tab did not go on to the error text";
            Tippen(u("Beleg fehlt"));
            testutil::Bildschirmfoto(&d, enter ? u("gitterzeilen_pflichtfelder_enter") : u("gitterzeilen_pflichtfelder_down"));
            Testskript s;
            Klicken(d.Commask1[1]);   // "OK", the last text still in its editor
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
            fertig = !d.isVisible();
        }));
        EXPECT_TRUE(fertig) << "OK did not close the options";
        ASSERT_TRUE(Belegkreisläufe(false));
        const auto& werte = OffenerMandant().LetzteBelegnummern;
        ASSERT_GE(werte.size(), 3u);
        EXPECT_EQ(werte[0], kreise[0]);
        EXPECT_EQ(werte[1], kreise[1]);
        EXPECT_EQ(werte[2], u("C0003"));
        Pflichtfeldtabelle tabelle;
        PflichtfelderEinlesen(tabelle);
        ASSERT_GE(tabelle.size(), 5u);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(tabelle[size_t(r)][2].toString(), texte[r]) << "row " << r;
        EXPECT_EQ(tabelle[3][2].toString(), u("Kosten fehlt"));
        EXPECT_EQ(tabelle[4][2].toString(), u("Beleg fehlt"));
        EXPECT_EQ(!tabelle[4][1].isNullOrEmpty() && tabelle[4][1].toBool(), !pflichtVorher) << "the mandatory box of the fifth row";
        FensterZu(rahmen);
    }
}

// The e-invoice assistant as Ctrl+F9 in a new booking opens it: templates typed down the column
// "Vorgabe" (the last one taken by Enter) and the accounts of a rate typed across the assignments
// with Enter between them, the last one still in its editor when "Schließen" is clicked, are all
// stored in the client's settings. A template with
// the separator "|" is refused with one message by Down and by "Schließen", and the window stays.
TEST_F(GitterzeilenBuchung, EInvoiceTemplatesAndAssignmentsTypedAreStored)
{
    OffenerMandant().BelegDokumentAnzeigeform = 2;
    QPointer<QMdiSubWindow> rahmen;
    Buchungsmaske* f = Maske(*this, rahmen);
    ASSERT_TRUE(f);
    {
        Testskript still;
        f->ActiveBar21_ToolClick(u("Neu"));
    }
    ASSERT_TRUE(f->Bearbeitungsmodus);
    bool zu = false;
    EXPECT_TRUE(ImDialog(u("BelegDokuExtERg"), [&] { Taste(Qt::Key_F9, Qt::ControlModifier); }, [&](QDialog& dlg) {
        auto& d = dynamic_cast<BelegDokuExtERg&>(dlg);
        ASSERT_EQ(d.C1Tab1->currentIndex(), 1) << "a new booking opens on the assistant";
        TDBGrid& v = *d.TDBGrid1[0];
        ASSERT_NO_FATAL_FAILURE(Auf(v, 2, 2));
        SpalteHinab(v, {u("RE {BelegNr}"), u("Lieferant A"), u("Text B")});
        Abgelehnt(v, u("Rg|1"), [&] { Taste(Qt::Key_Down); });
        Abgelehnt(v, u("Rg|2"), [&] { Klicken(d.Command1[0]); });
        testutil::Bildschirmfoto(&d, u("gitterzeilen_erechnung_abgelehnt"));
        Tippen(u("Text C"));
        Taste(Qt::Key_Return);

        TDBGrid& z = *d.TDBGrid1[1];
        ASSERT_NO_FATAL_FAILURE(Auf(z, 1, 1));
        ZeileEntlang(z, {u("7"), u("3400")}, Qt::Key_Return);
        Tippen(u("1571"));
        testutil::Bildschirmfoto(&d, u("gitterzeilen_erechnung"));
        Testskript s;
        Klicken(d.Command1[0]);   // "Schließen"
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        zu = !d.isVisible();
    }));
    EXPECT_TRUE(zu) << "\"Schließen\" did not close the window";
    const QString zeilen = EinstellungLesen(u("ImportERgBuchungshilfeEingang"), Variant(), true);
    for (const char* t : {"~RE {BelegNr}|", "~Lieferant A|", "~Text B|", "~Text C|"})
        EXPECT_TRUE(zeilen.contains(u(t))) << t << " in " << zeilen.toStdString();
    EXPECT_FALSE(zeilen.contains(u("Rg"))) << zeilen.toStdString();
    QString zuweisung = EinstellungLesen(u("ImportERgSteuerZuweisungenEingang"), Variant(), true);
    if (zuweisung.isEmpty())
        zuweisung = EinstellungLesen(u("ImportERgSteuerZuweisungenEingang"));
    // The second rate's row: its rate, counter account and VAT account.
    EXPECT_TRUE(zuweisung.contains(u("~7~3400~1571|"))) << zuweisung.toStdString();
    FensterZu(rahmen);
}

// The BWA plan figures as the BWA's "Planzahlen" opens them: January typed down three lines (each
// left by Down) and the months of a line typed across by Tab, or by Enter, which moves on as Tab does;
// "Speichern" stores them with their cents. "12,3x" is refused with one message by "Speichern" and
// by the close of the dialog answered "Ja", and the dialog stays.
TEST_F(GitterzeilenBuchung, BwaPlanFiguresTypedDownAndAcrossAreStored)
{
    ASSERT_NO_FATAL_FAILURE(BWAStandardgliederungSpeichern({{u("Umsatzerlöse"), u("8400,8300")}}));
    QMdiSubWindow* rahmen = Öffnen({u("AuswertenBWA"), [](MDIForm1& m) { m.Befehl(u("AuswertenBWA")); }});
    auto* liste = rahmen ? qobject_cast<StammTabellen*>(rahmen->widget()) : nullptr;
    ASSERT_TRUE(liste);
    {
        Meldungsskript still;
        Klicken(liste->Check1[2]);   // "Gliederung"
    }
    const QString monat = u("SELECT PlanzahlMonat%1 FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ? AND Jahr = ?");
    std::vector<Variant> lfd;
    Variant jahr;
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Tab");
        const int m = enter ? 5 : 1;   // the month typed down
        EXPECT_TRUE(ImDialog(u("BWAPlanzahlen"), [&] { QTest::mouseClick(liste->Command2, Qt::LeftButton); }, [&](QDialog& d) {
            auto& w = dynamic_cast<BWAPlanzahlen&>(d);
            TDBGrid& g = *w.TDBGrid1;
            ASSERT_GE(w.Planzeilen().Count(1), 4);
            lfd.clear();
            for (int r = 0; r < 4; ++r)
                lfd.push_back(Variant(int32_t(w.Planzeilen().Value(r, BWAPlanspalte::LfdNr).toLong())));
            jahr = Variant(w.Jahr());
            ASSERT_NO_FATAL_FAILURE(Auf(g, 0, BWAPlanspalte::Monat(m)));
            SpalteHinab(g, {u("1.250,50"), u("45,05"), u("0,99")});
            ASSERT_NO_FATAL_FAILURE(Auf(g, 3, BWAPlanspalte::Monat(m)));
            ZeileEntlang(g, {u("10,10"), u("20,20"), u("30,30")}, enter ? Qt::Key_Return : Qt::Key_Tab);
            testutil::Bildschirmfoto(&d, enter ? u("gitterzeilen_bwa_enter") : u("gitterzeilen_bwa_down"));
            Abgelehnt(g, u("12,3x"), [&] { Klicken(w.Command1[1]); }, u("Sie haben keine gültige Zahl eingegeben!"));
            Abgelehnt(g, u("12,3y"), [&] { d.close(); }, u("Sie haben keine gültige Zahl eingegeben!"));
            testutil::Bildschirmfoto(&d, u("gitterzeilen_bwa_abgelehnt"));
            Tippen(u("40,40"));
            Testskript s({vbYes});
            d.close();   // "Möchten Sie die Eingabeänderungen speichern?" - "Ja"
            Ereignisse();
            EXPECT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
            EXPECT_FALSE(d.isVisible());
        }));
        ASSERT_EQ(lfd.size(), 4u);
        const auto wert = [&](int monatNr, size_t zeile) { return Betrag(monat.arg(monatNr, 2, 10, QLatin1Char('0')), {lfd[zeile], jahr}); };
        EXPECT_EQ(wert(m, 0), u("1250.5"));
        EXPECT_EQ(wert(m, 1), u("45.05"));
        EXPECT_EQ(wert(m, 2), u("0.99"));
        EXPECT_EQ(wert(m, 3), u("10.1"));
        EXPECT_EQ(wert(m + 1, 3), u("20.2"));
        EXPECT_EQ(wert(m + 2, 3), u("30.3"));
        EXPECT_EQ(wert(m + 3, 3), u("40.4"));
    }
    Meldungsskript still;
    delete rahmen;
    Ereignisse();
}

// Search and replace as the booking mask's data search opens it ("Suchen", counter account 4210,
// "Suchen und Ersetzen"): new contents typed down the column "zu ändern in" (each left by Down, the
// last taken by Enter) are applied by "Ausführen" to every booking found. A cost centre that is no
// number ("12,3x") is refused with one message by Down and by "Ausführen", and nothing is changed.
TEST_F(GitterzeilenBuchung, ReplacementsTypedDownTheColumnAreApplied)
{
    QPointer<QMdiSubWindow> rahmen;
    Buchungsmaske* f = Maske(*this, rahmen);
    ASSERT_TRUE(f);
    std::vector<int32_t> lfdNrn;
    const QString vorher = Zeilen(u("SELECT Buchungstext FROM Journal WHERE Gegenkonto = '4210' ORDER BY LfdNr")).join(u",");
    EXPECT_TRUE(SuchenUndErsetzen(*this, *f, [&](QDialog& dlg) {
        auto& d = dynamic_cast<SuchenErsetzen&>(dlg);
        for (int z = d.Buchungsliste.LowerBound(1); z <= d.Buchungsliste.UpperBound(1); ++z)
            lfdNrn.push_back(int32_t(d.Buchungsliste.Value(z, Ersetzungsspalte::LfdNr).toLong()));
        ASSERT_FALSE(lfdNrn.empty());
        TDBGrid& g = *d.TDBGrid2;
        const auto zeile = [&](const char* feld) {
            for (int r = 0; r < int(d.Felder.size()); ++r)
                if (d.Felder[size_t(r)].Feld == u(feld))
                    return r;
            return -1;
        };
        ASSERT_EQ(zeile("Belegnummer"), zeile("Buchungstext") + 1);
        ASSERT_NO_FATAL_FAILURE(Auf(g, zeile("Kostenstelle"), 1));
        Abgelehnt(g, u("12,3x"), [&] { Taste(Qt::Key_Down); }, u("Sie haben keine gültige Zahl eingegeben!"));
        Abgelehnt(g, u("12,3y"), [&] { Klicken(d.commask[1]); }, u("Sie haben keine gültige Zahl eingegeben!"));
        testutil::Bildschirmfoto(&d, u("gitterzeilen_ersetzen_abgelehnt"));
        Tippen(u("20"));
        Taste(Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(Auf(g, zeile("Buchungstext"), 1));
        SpalteHinab(g, {u("Miete neu"), u("M-77")});
        SpalteHinab(g, {u("ID 5")}, Qt::Key_Return);
        Tippen(u("geaendert"));   // "Bemerkung", still in its editor
        testutil::Bildschirmfoto(&d, u("gitterzeilen_ersetzen"));
        Testskript s({vbYes, vbOK});
        Klicken(d.commask[1]);   // "Suchen und Ersetzen ausführen.."
        EXPECT_EQ(s.gezeigt().size(), 2u) << s.texte().join(u" | ").toStdString();
        EXPECT_TRUE(s.texte().value(1).startsWith(u("Die Funktion Suchen und Ersetzen wurde beendet."))) << s.texte().join(u" | ").toStdString();
        EXPECT_FALSE(d.isVisible());
    }));
    ASSERT_FALSE(lfdNrn.empty());
    for (const int32_t nr : lfdNrn) {
        SCOPED_TRACE(nr);
        EXPECT_EQ(Zeilen(u("SELECT Buchungstext, Belegnummer, Identnummer, Bemerkung, Kostenstelle FROM Journal WHERE LfdNr = ?"), {Variant(nr)}),
                  QStringList{u("Miete neu|M-77|ID 5|geaendert|20")});
    }
    EXPECT_NE(vorher, Zeilen(u("SELECT Buchungstext FROM Journal WHERE Gegenkonto = '4210' ORDER BY LfdNr")).join(u","));
    FensterZu(rahmen);
}
