/*
 * Supplies the EÜR page of the GuvBilanz window: fills its fields, calculates the form, accepts
 * typed amounts and opens the account assignments. EURSeiteInstallieren registers these functions
 * as a Formularseite. They share the window's EURZeilentabelle, where grid row 0 corresponds to
 * the table's lower bound. FensterBereit keeps check boxes that are set by code from being written
 * back as settings. The grid callbacks hold the window by reference, so it must exist as long as
 * they can be called.
 */
#include "reports/statements/fenster/EURSeite.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/statements/fenster/EURZuweisungen.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"
#include "reports/statements/fenster/Formularseite.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "ui/GridAllgemein.h"

namespace {

// Grid 5: columns 0 line, 1 text, 2 and 3 the value columns 1 and 2.
constexpr int Wertgitterspalte = 2;
// Positions in Check1 of the boxes for statements 0, 1 and 2. OptionGeklickt searches the same
// list to get from a clicked box back to its statement.
constexpr int Flaggen[EURJahresangabenAnzahl] = {5, 7, 9};

EURZuweisungsdialog& Dialog()
{
    // Created on first use and replaceable through EURZuweisungsdialogSetzen. exec returns only
    // when the dialog is closed, which ZuweisungenÄndern needs because it reads the assignments
    // again right afterwards.
    static EURZuweisungsdialog d = [](QWidget* eltern, const ArrayObjekt& zeilen, int zeile, int spalte) {
        EURZuweisungen dialog(eltern);
        dialog.Daten(zeilen, zeile, spalte, eltern ? eltern->font() : QApplication::font());
        dialog.exec();
    };
    return d;
}

TDBGrid& Gitter(GuvBilanz& w) { return *w.TDBGrid1[5]; }

// The line of the grid's current row (rows of the line table are the line numbers).
int AktuelleZeile(GuvBilanz& w) { return int(Gitter(w).Row()) + w.EURZeilentabelle.LowerBound(1); }

// Finds the label of an input field by position, as the widget one cell to the left in the same
// grid layout. Gives null when the field is in no such layout, stands in column 0 or has something
// other than a label beside it.
QLabel* Beschriftung(QWidget* feld)
{
    auto* l = feld && feld->parentWidget() ? qobject_cast<QGridLayout*>(feld->parentWidget()->layout()) : nullptr;
    if (!l)
        return nullptr;
    int zeile = 0, spalte = 0, zs = 0, ss = 0;
    const int i = l->indexOf(feld);
    if (i < 0)
        return nullptr;
    l->getItemPosition(i, &zeile, &spalte, &zs, &ss);
    QLayoutItem* item = spalte > 0 ? l->itemAtPosition(zeile, spalte - 1) : nullptr;
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

void Jahresteile(GuvBilanz& w)
{
    const int jahr = w.Auswertungsjahr;
    if (QLabel* l = Beschriftung(w.Betriebsangaben[1]))
        l->setText(EURBetriebsartLabel(jahr));
    for (int a = 0; a < EURJahresangabenAnzahl; ++a) {
        QCheckBox* c = w.Check1[size_t(Flaggen[a])];
        if (!c)
            continue;
        // The former state is restored, not simply set to true, because this can also run while
        // the window is still loading.
        const bool bereit = w.FensterBereit;
        w.FensterBereit = false;   // setting the box writes nothing
        c->setText(EURJahresangabeText(a, jahr));
        c->setChecked(EURJahresangabeLesen(a, jahr));
        c->setVisible(EURJahresangabeSichtbar(a, jahr));
        w.FensterBereit = bereit;
    }
}

// A value cell takes typed amounts only where the line's value is entered by hand.
bool Gesperrt(GuvBilanz& w, long zeile, int spalte)
{
    // Only the two value columns are decided here; for the others this function reports no lock.
    if (spalte != Wertgitterspalte && spalte != Wertgitterspalte + 1)
        return false;
    // Translates grid to table positions: with a lower bound of 1, grid row 4 and grid column 3
    // ask about table row 5, value column 2.
    return !EURZelleManuell(w.EURZeilentabelle, int(zeile) + w.EURZeilentabelle.LowerBound(1), spalte - Wertgitterspalte + 1);
}

// Left and right arrow in an unlocked, filled cell start editing with the caret at the start or end.
void Pfeiltaste(GuvBilanz& w, int& taste)
{
    if (taste != 37 && taste != 39)
        return;
    TDBGrid& g = Gitter(w);
    const int c = g.Col();
    // While a cell is being edited the arrows have to move the caret inside the editor, so the key
    // is left alone; the same goes for cells that accept no typing.
    if (g.EditActive() || c < 0 || c >= g.SpaltenAnzahl() || !g.ZelleTippbar(g.Row(), c))
        return;
    const QModelIndex i = g.currentIndex();
    if (!i.isValid() || i.data(Qt::DisplayRole).toString().isEmpty())
        return;
    // The editor of this cell (another one that has just closed may not be gone yet).
    g.SetEditActive(true, taste == 37 ? 0 : 1 << 20);
    // Clearing the key marks it as used, so the grid does not also move to the next cell.
    taste = 0;
}

void Gespeichert(GuvBilanz& w)
{
    EURManuellSpeichern(w.EURZeilentabelle, w.Auswertungsjahr);
    // The totals must be renewed before the footer is set, since the footer shows the amount of
    // the result line.
    EURSummenzeilenBerechnen(w.EURZeilentabelle, w.Auswertungsjahr);
    EURFusszeileSetzen(w);
    Gitter(w).Refresh();
}

void Kontextmenü(GuvBilanz& w, int knopf, QPoint punkt)
{
    if (knopf != 2)
        return;
    const QPoint p = Gitter(w).mapToGlobal(punkt);
    const QStringList einträge{QStringLiteral("EÜR-Tabelle ausdrucken;Drucken"), QString(), QStringLiteral("Abbruch;Ende"), QString(),
                               QString(), QString()};
    // 1 is the first entry, the printout; any other answer only returns the focus to the grid.
    if (PopupAuswahl(einträge, true, nullptr, QStringLiteral("Tabellen-Funktionen"), p.x(), p.y()) == 1)
        TabelleDrucken(Gitter(w), QStringLiteral("EÜR ") + QString::number(w.Auswertungsjahr));
    Gitter(w).setFocus();
}

// Must run once per window: a second call would connect the signals again, and each edit would be
// saved twice and each right click open two menus.
void Laden(GuvBilanz& w)
{
    static const char* tipps[EURBetriebsangabenAnzahl] = {"Name des Betriebs", "Art des Betriebs", "Laufende Nr des Betriebs", nullptr};
    for (int i = 0; i < EURBetriebsangabenAnzahl; ++i) {
        QLineEdit* f = w.Betriebsangaben[size_t(i)];
        f->setText(EinstellungLesen(EURBetriebsangabeSchlüssel(i)));
        // The field without a fixed tip, the last one, gets the long hint. Its text is escaped
        // before CR is replaced, otherwise the inserted breaks would be escaped too and appear as
        // text.
        f->setToolTip(tipps[i] ? QString::fromUtf8(tipps[i])
                               : QStringLiteral("<b>Einkunftsart</b><br>") +
                                     EUREinkunftsartHinweis().toHtmlEscaped().replace(u'\r', QStringLiteral("<br>")));
    }
    Jahresteile(w);
    EURFormularTexte(w.EURZeilentabelle, w.Auswertungsjahr);

    TDBGrid& g = Gitter(w);
    g.FetchCellStyle = [&w](long zeile, int spalte, TDBZeilenstil& stil) {
        if (spalte != Wertgitterspalte && spalte != Wertgitterspalte + 1)
            return;
        const int z = int(zeile) + w.EURZeilentabelle.LowerBound(1);
        const Variant a = w.EURZeilentabelle.Value(z, EURSpalte::RechenartWert1 + spalte - Wertgitterspalte);
        const int art = a.isNullOrEmpty() ? 0 : int(a.toDouble());
        // Without a kind only total lines are coloured, in grey. Kind 1 is yellow and kind 2
        // green; higher kinds keep the normal background.
        if (art < 1) {
            if (EURSummenzeile(z))
                stil.BackColor = QColor(128, 128, 128);
        } else if (art == 1) {
            stil.BackColor = QColor(255, 255, 0);
        } else if (art == 2) {
            stil.BackColor = QColor(0, 255, 0);
        }
    };
    g.KeyDown = [&w](int& taste, int) { Pfeiltaste(w, taste); };
    g.ZelleGesperrt = [&w](long zeile, int spalte) { return Gesperrt(w, zeile, spalte); };
    QObject::connect(&g, &TDBGrid::AfterColUpdate, &w, [&w](int) { Gespeichert(w); });
    QObject::connect(&g, &TDBGrid::MouseUpEvent, &w, [&w](int knopf, QPoint punkt) { Kontextmenü(w, knopf, punkt); });
}

void Berechnen(GuvBilanz& w)
{
    EURFormularBerechnen(w.EURZeilentabelle, {w.Auswertungsjahr, w.AuswertungVonMonat, w.AuswertungBisMonat});
    EURFusszeileSetzen(w);
}

void Speichern(GuvBilanz& w)
{
    // Only the four fields that do not depend on the year are stored here. The yearly statements
    // are written at once when clicked, in OptionGeklickt.
    for (int i = 0; i < EURBetriebsangabenAnzahl; ++i)
        EinstellungSchreiben(EURBetriebsangabeSchlüssel(i), w.Betriebsangaben[size_t(i)]->text());
}

void ZuweisungenÄndern(GuvBilanz& w)
{
    // Has to precede the dialog, because the check window takes its year from this variable.
    EURFormularJahr = w.Auswertungsjahr;
    const int c = Gitter(w).Col();
    // Any grid column other than the first value column, even the text column, asks for value
    // column 2; EURVorauswahl falls back to the line's first row if there is none.
    const int spalte = c == Wertgitterspalte ? 1 : 2;
    if (Dialog())
        Dialog()(&w, w.EURZeilentabelle, AktuelleZeile(w), spalte);
    // The assignments of every column in use are read again, whichever way the dialog ended.
    const EURZuweisungseinstellungen e = EURZuweisungseinstellungenLesen();
    // The line table holds its own copy of the account lists, so they are replaced here. A setting
    // that is missing gives "", which clears the old list. Amounts are not recalculated in this
    // function.
    ArrayObjekt& t = w.EURZeilentabelle;
    for (int r = t.LowerBound(1); r <= t.UpperBound(1); ++r)
        for (int s = 1; s <= 2; ++s) {
            const Variant a = t.Value(r, EURSpalte::RechenartWert1 + s - 1);
            if (!a.isNullOrEmpty() && a.toDouble() > 0)
                t.SetValue(r, EURSpalte::Kontenliste1 + s - 1, Variant(e.Wert(int(t.Value(r, EURSpalte::Zeile).toDouble()), s)));
        }
}

void OptionGeklickt(GuvBilanz& w, int index)
{
    if (!w.FensterBereit)
        return;
    // A box that belongs to none of the statements matches no entry, and nothing is written.
    for (int a = 0; a < EURJahresangabenAnzahl; ++a)
        if (Flaggen[a] == index && w.Check1[size_t(index)])
            EURJahresangabeSchreiben(a, w.Auswertungsjahr, w.Check1[size_t(index)]->isChecked());
}

}  // namespace

// Returns the previous dialog function so that the caller can put it back. An empty function is
// allowed: ZuweisungenÄndern then opens nothing and only reads the assignments again.
EURZuweisungsdialog EURZuweisungsdialogSetzen(EURZuweisungsdialog dialog) { return std::exchange(Dialog(), std::move(dialog)); }

void EURFusszeileSetzen(GuvBilanz& w)
{
    TDBGrid& g = Gitter(w);
    // The footer uses column 3, which exists only once the grid has four columns.
    if (g.SpaltenAnzahl() < 4)
        return;
    // The result line differs by year, so it is looked up each time. Its text goes under the text
    // column and its second value, formatted like the cells above, under the last one.
    const int z = EURErgebniszeile(w.Auswertungsjahr);
    g.Columns(1).FooterText = w.EURZeilentabelle.Value(z, EURSpalte::Text).toString();
    g.Columns(3).FooterText = SpaltenText(g.Columns(3), Variant(EURZellwert(w.EURZeilentabelle, z, 2)));
    g.Refresh();
}

void EURSeiteInstallieren()
{
    Formularseite s;
    s.Laden = Laden;
    s.Berechnen = Berechnen;
    s.JahrGewechselt = Jahresteile;
    s.Speichern = Speichern;
    s.ZuweisungenÄndern = ZuweisungenÄndern;
    s.OptionGeklickt = OptionGeklickt;
    FormularseiteAnschließen(std::move(s));
}
