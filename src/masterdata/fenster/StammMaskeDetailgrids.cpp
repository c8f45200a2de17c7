// Editing the detail rows in input mode: each typed cell and each row is checked before the grid
// takes it (one side of a split line, months and days, accounts, the depreciation amount against
// the year before, the columns a value change or a budget row needs), key columns and line
// numbers are filled, totals follow every change, and the rows go into the database with the
// record. The status line names the grid or the column in edit.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "base/Eingabezahl.h"
#include "base/Format.h"
#include "core/Programmstatus.h"
#include "masterdata/Detailzeilen.h"
#include "masterdata/Stammarten.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "ui/Datensteuerung.h"
#include "ui/GridAllgemein.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

bool Zahlentyp(int16_t typ)
{
    return typ == dao::dbInteger || typ == dao::dbLong || typ == dao::dbCurrency || typ == dao::dbSingle || typ == dao::dbDouble;
}

// The message for a typed cell the check refuses without one of its own that is no unreadable
// number or date (those get the field's message from the grid): a month or day out of its
// range, a yes/no that is neither, a text where a number belongs.
QString Zellenmeldung(const Zellangaben& a, const QString& spalte)
{
    QString hinweis;
    if (a.Feld.compare(QStringLiteral("Monat"), Qt::CaseInsensitive) == 0)
        hinweis = S(u"Möglich sind die Monate 1 bis 12.");
    else if (a.Feld.compare(QStringLiteral("Tag"), Qt::CaseInsensitive) == 0)
        hinweis = S(u"Möglich sind die Tage 1 bis 31.");
    else if (a.Typ == dao::dbBoolean)
        hinweis = S(u"Möglich sind \"Ja\" und \"Nein\".");
    else
        hinweis = S(u"Möglich ist hier nur eine Zahl.");
    return S(u"Sie haben keinen gültigen Wert eingegeben!\r\rEingabefeld: ") + spalte + S(u"\rIhre Eingabe: ") + a.Text
           + S(u"\r\r") + hinweis + S(u"\r\rBitte korrigieren Sie die Eingabe!");
}

}  // namespace

int StammMaske::detailgridVon(const QWidget* w) const
{
    for (; w && w != this; w = w->parentWidget())
        for (size_t i = 1; i < TDBGrid2.size(); ++i)
            if (TDBGrid2[i] && TDBGrid2[i] == w)
                return int(i);
    return -1;
}

void StammMaske::detailsummen(int grid)
{
    TDBGrid* g = TDBGrid2[size_t(grid)];
    if (g && (grid == 2 || grid == 4) && g->Array())
        GridArraySpaltenSummen(*g->Array(), *g, false);
}

// The cost centre's planned budget takes the total of its account budgets unless that is 0.
void StammMaske::budgetsumme()
{
    const Currency summe = DetailspaltenSumme(Detailentwürfe[5], QStringLiteral("Budget"));
    TDBGrid* g = TDBGrid2[5];
    if (TDBSpalte* s = g->Spalte(QStringLiteral("Budget")))
        s->FooterText = summe.isZero() ? QString() : Format(Variant(summe), s->NumberFormat);
    if (summe.isZero())
        return;
    Data1->WertSetzen(TDBNumber1[30], Variant(summe));
    Data1->SetDataChanged(TDBNumber1[30], true);
}

void StammMaske::detailgridHilfetext(int grid)
{
    if (StammArt == StammArtCode::Konten) {
        Statustext(S(u"Bearbeitung der Monats-Budgetwerte"));
        return;
    }
    if (StammArt != StammArtCode::Vorlagen && StammArt != StammArtCode::Anlagen)
        return;
    TDBGrid* g = TDBGrid2[size_t(grid)];
    if (Eingabemodus) {
        const int spalte = g->Col();
        Statustext(S(u"Eingabe Spalte: ") + (spalte >= 0 ? g->Columns(spalte).DataField : QString()));
        return;
    }
    Statustext(grid == 1 ? S(u"Dauerbuchungsangaben") : grid == 2 ? S(u"Splittbuchungsangaben") : S(u"Angaben zur AfA-Tabelle"));
}

void StammMaske::detailgridsVerbinden()
{
    connect(TDBGrid2[0], &TDBGrid::GotFocus, this, [this] { detailgridHilfetext(0); });
    for (int i = 1; i <= 5; ++i) {
        TDBGrid* g = TDBGrid2[size_t(i)];
        Detailzeilen& d = Detailentwürfe[size_t(i)];
        connect(g, &TDBGrid::GotFocus, this, [this, i] { detailgridHilfetext(i); });
        connect(g, &TDBGrid::RowColChange, this, [this, i] { detailgridHilfetext(i); });

        g->BeforeColUpdate = [this, g, i, &d](int spalte, Variant& wert, bool& cancel) {
            const Mandantstatus& m = OffenerMandant();
            if (!Eingabemodus || !m.MandantDatenbank || spalte < 0 || spalte >= d.Felder.size())
                return;
            Zellangaben a;
            a.Grid = i;
            a.Feld = d.Felder[spalte];
            a.Text = wert.toString();
            a.Typ = d.Typen[size_t(spalte)];
            a.KostenstelleAlsText = m.KostenstelleAlsText;
            a.KostenstellenLänge = m.KostenstellenLänge;
            if (i == 3) {
                const long z = g->PufferZeile() >= 0 ? g->PufferZeile() : g->Row();
                if (z > 0) {
                    a.VorigerRestwert = d.Wert(int(z - 1), QStringLiteral("Restwert"));
                    a.VorigesJahr = d.Wert(int(z - 1), QStringLiteral("Jahr"));
                }
                a.Jahr = g->PufferWert(d.Spalte(QStringLiteral("Jahr")));
            }
            const QString text = a.Text.trimmed();
            const bool monatOderTag = i == 1
                                      && (a.Feld.compare(QStringLiteral("Monat"), Qt::CaseInsensitive) == 0
                                          || a.Feld.compare(QStringLiteral("Tag"), Qt::CaseInsensitive) == 0);
            // A number the column cannot read is refused with the field's message, also where the
            // check would leave the cell empty (an amount or cost centre of a split line).
            const bool kostenstelleAlsZahl = a.Feld.compare(QStringLiteral("Kostenstelle"), Qt::CaseInsensitive) == 0
                                             && !a.KostenstelleAlsText;
            if (!text.isEmpty() && (Zahlentyp(a.Typ) || kostenstelleAlsZahl) && !monatOderTag && !GetippteZahl(text)) {
                g->ZelleAblehnen(spalte, a.Text);
                cancel = true;
                return;
            }
            Zellprüfung r;
            try {
                r = DetailzellePrüfen(*m.MandantDatenbank, a);
            } catch (const dao::Fehler&) {
                r.Wert = wert;
            }
            if (!r.Meldung.isEmpty())
                MsgBox(r.Meldung, vbOKOnly);
            if (r.Abbrechen) {
                // A refusal without a message of its own gets one: an unreadable number or date the
                // field's message, anything else what the cell expects.
                if (r.Meldung.isEmpty()) {
                    if (a.Typ == dao::dbDate || (Zahlentyp(a.Typ) && !monatOderTag))
                        g->ZelleAblehnen(spalte, a.Text, a.Typ == dao::dbDate);
                    else
                        MsgBox(Zellenmeldung(a, g->Columns(spalte).Kopftext().simplified()), vbOKOnly);
                }
                cancel = true;
                return;
            }
            // A cost-centre key the client cannot store (out of its range) is no valid number either.
            if (kostenstelleAlsZahl && !text.isEmpty() && r.Wert.isNullOrEmpty()) {
                g->ZelleAblehnen(spalte, a.Text);
                cancel = true;
                return;
            }
            wert = r.Wert;
            for (const QString& f : r.Leeren)
                if (const int s = d.Spalte(f); s >= 0)
                    g->PufferWertSetzen(s, Variant::null());
            // The plan's residuals follow the amount as it is typed.
            if (i == 3 && a.Feld.compare(QStringLiteral("Wert"), Qt::CaseInsensitive) == 0)
                afaRestwerteFolgen(std::nullopt, g->PufferZeile(), wert.isNullOrEmpty() ? Currency() : wert.toCurrency());
        };

        g->BeforeUpdate = [this, g, i, &d](bool& cancel) {
            const long z = g->PufferZeile();
            const bool neu = z >= d.Zeilen.Count(1);
            Satzwerte zeile;
            for (int s = 0; s < d.Felder.size(); ++s)
                if (!d.Felder[s].isEmpty())
                    zeile.Setzen(d.Felder[s], g->PufferWert(s));
            // A new split line follows the last one.
            int nächste = 1;
            for (int r = 0; r < d.Zeilen.Count(1); ++r)
                nächste = std::max(nächste, int(d.Wert(r, QStringLiteral("LfdZeile")).toDouble()) + 1);
            const Zeilenprüfung r = DetailzeilePrüfen(i, zeile, neu, aktuellerSchlüssel(), nächste);
            for (const QString& f : r.Setzen.Felder())
                if (const int s = d.Spalte(f); s >= 0)
                    g->PufferWertSetzen(s, r.Setzen.Wert(f));
            if (r.Abbrechen) {
                MsgBox(r.Meldung, vbOKOnly);
                if (const int s = d.Spalte(r.Fokusspalte); s >= 0)
                    g->SetCol(s);
                g->setFocus();
                cancel = true;
            }
        };

        g->AfterUpdate = [this, i] {
            if (i == 3)
                afaRestwerteFolgen();
            if (i == 3 || i == 4)
                AfATabelleGeändert = i == 3;
            if (i == 5)
                budgetsumme();
            else
                detailsummen(i == 3 ? 4 : i);
        };

        g->AfterDelete = [this, g, i, &d] {
            if (i == 2) {
                LfdZeilenNummerieren(d);
                g->ReBind();
            }
            if (i == 5)
                budgetsumme();
            else
                detailsummen(i);
        };
    }
}

bool StammMaske::gitterInEingabe(int grid) const
{
    const TDBGrid* g = TDBGrid2[size_t(grid)];
    if (!g || !Eingabemodus)
        return false;
    return grid == 0 ? StammArt == StammArtCode::Konten : g->Array() == &Detailentwürfe[size_t(grid)].Zeilen;
}

// A grid's page shown (a grid the user has turned away from comes back into view).
void StammMaske::gitterseiteZeigen(TDBGrid* g)
{
    for (int i = 0; i < TabOne1->count(); ++i)
        if (TabOne1->widget(i)->isAncestorOf(g) && TabOne1->currentIndex() != i)
            TabOne1->setCurrentIndex(i);
}

// A grid whose cell or row was refused comes into view: its page is shown, and the refused cell's
// editor (else the grid) gets the focus with what was typed.
void StammMaske::gitterZeigen(TDBGrid* g)
{
    gitterseiteZeigen(g);
    if (auto* e = g->EditActive() ? qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex())) : nullptr) {
        e->setFocus();
        e->selectAll();
    } else {
        g->setFocus();
    }
}

// A row still in edit in a grid is taken before the record is saved; false when a check refused it.
// A cell left open on a page the user turned away from is taken on its page, where the user sees
// its message.
bool StammMaske::detailzeilenÜbernehmen()
{
    for (int i = 0; i <= 5; ++i) {
        TDBGrid* g = TDBGrid2[size_t(i)];
        if (!gitterInEingabe(i))
            continue;
        if (g->EditActive() && !g->isVisible())
            gitterseiteZeigen(g);
        if (!g->EingabeAbschließen()) {
            gitterZeigen(g);
            return false;
        }
    }
    return true;
}

// The cells typed into the grids are taken (their rows stay in edit), also in a grid the user has
// left for another page, whose page comes back first; false when a check refused one. With
// `nurVerlassene` only the cells of grids on pages not shown.
bool StammMaske::gitterzellenNehmen(bool nurVerlassene)
{
    for (int i = 0; i <= 5; ++i) {
        TDBGrid* g = TDBGrid2[size_t(i)];
        if (!gitterInEingabe(i))
            continue;
        const bool verlassen = g->EditActive() && !g->isVisible();
        if (nurVerlassene && !verlassen)
            continue;
        if (verlassen)
            gitterseiteZeigen(g);
        if (!g->ZelleNehmen()) {
            gitterZeigen(g);
            return false;
        }
    }
    return true;
}

bool StammMaske::detailzeilenGeändert() const
{
    for (int i = 1; i <= 5; ++i) {
        const Detailzeilen& d = Detailentwürfe[size_t(i)];
        if (d.Tabelle && d.Tabelle->Art == StammArt && (d.Geändert() || TDBGrid2[size_t(i)]->DataChanged()))
            return true;
    }
    return false;
}

void StammMaske::detailzeilenSchreiben(dao::Database& db, const Variant& schlüssel)
{
    for (int i = 1; i <= 5; ++i) {
        const Detailzeilen& d = Detailentwürfe[size_t(i)];
        if (d.Tabelle && d.Tabelle->Art == StammArt && d.Geändert())
            DetailzeilenSchreiben(db, d, schlüssel);
    }
}

// Keys in a detail grid during the input: Ctrl, Shift or Alt with Delete deletes the current row
// of the recurring days, split lines and value changes; Enter in the last input column of the new
// row takes the row and goes on to the next new one; F6 takes the value of the cell above;
// Ctrl or Shift with Up or Down moves a split line up or down (the line numbers stay in place).
// (Esc stays the grid's: it drops the row in edit and never cancels the whole input.)
bool StammMaske::detailgridTaste(int grid, QKeyEvent* e)
{
    TDBGrid* g = TDBGrid2[size_t(grid)];
    Detailzeilen& d = Detailentwürfe[size_t(grid)];
    const int taste = e->key();
    if (!Eingabemodus || g->Array() != &d.Zeilen)
        return false;
    // Esc drops the plan's row in edit as the grid does; the residuals follow the amount it had.
    if (taste == Qt::Key_Escape && grid == 3 && g->PufferZeile() >= 0 && !g->EditActive()) {
        g->CancelUpdate();
        afaRestwerteFolgen();
        return true;
    }
    // Enter on the line for new rows, in its last input column, moves on as Tab does: the grid's own
    // rule for Enter in every cell (a line typed is written and the next new line begins).
    if (taste == Qt::Key_F6) {
        const long zeile = g->Row();
        const int spalte = g->Col();
        // The cell takes the text above as if it had been typed (over what its editor holds): its
        // check runs, and a text refused stays in the cell's editor.
        if (zeile > 0 && g->ZelleTippbar(zeile, spalte)) {
            const QString oben = g->CellText(spalte, g->ZeilenBookmark(zeile - 1));
            if (auto* editor = g->EditActive() ? qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex())) : nullptr) {
                editor->setText(oben);
                editor->setModified(true);
                g->ZelleNehmen();
            } else {
                g->model()->setData(g->model()->index(int(zeile), spalte), oben, Qt::EditRole);
            }
        }
        QCoreApplication::processEvents();
        return true;
    }
    if ((taste == Qt::Key_Up || taste == Qt::Key_Down) && (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && grid == 2
        && g->AddNewMode() == 0 && !g->EditActive()) {
        const int spalte = g->Col();
        const long zeile = g->Row();
        const long ziel = zeile + (taste == Qt::Key_Up ? -1 : 1);
        if (!g->Update())
            return true;
        if (zeile < 0 || ziel < 0 || ziel >= d.Zeilen.Count(1))
            return true;
        // The contents change places; each line keeps its number, its template and its row.
        for (int s = 0; s < d.Felder.size(); ++s) {
            const QString& f = d.Felder[s];
            if (f.compare(QLatin1String("LfdZeile"), Qt::CaseInsensitive) == 0 || f.compare(QLatin1String("VorlagenNr"), Qt::CaseInsensitive) == 0)
                continue;
            const Variant a = d.Zeilen.Value(int(zeile), s);
            d.Zeilen.SetValue(int(zeile), s, d.Zeilen.Value(int(ziel), s));
            d.Zeilen.SetValue(int(ziel), s, a);
        }
        g->ReBind();
        g->SetRow(ziel);
        g->SetCol(spalte);
        return true;
    }
    if (e->key() == Qt::Key_Delete && (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) && Eingabemodus
        && (grid == 1 || grid == 2 || grid == 4) && g->AllowDelete && !g->EditActive() && g->AddNewMode() == 0) {
        g->SelBookmarksClear();
        g->ZeilenLöschen();
        return true;
    }
    return false;
}
