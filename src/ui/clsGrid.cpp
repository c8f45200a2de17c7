/*
 * Two wrappers give a TDBGrid its shared behaviour: clsGrid over a DAO record set, clsGridArray
 * over an array. theGrid() attaches a wrapper, and from then on the grid's signals and callbacks
 * lead to sorting, filtering, letter search, marking, tips, status text and the context menu.
 * clsGrid keeps the sort field and filter and signals its owner to query again, while clsGridArray
 * sorts the array itself and signals just for filters. The free functions hold what both do alike.
 * Handlers test pGrid, again after steps that can run other code, since the grid may be gone by
 * then.
 */
#include "ui/clsGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>

#include "base/Programm.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "ui/Fensterhilfen.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Captions may span several lines, the status text is put together as one.
QString ohneZeilenumbruch(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// The filter cell of a column: the line edit the grid keeps for it in its heading.
QLineEdit* filterzelle(TDBGrid& grid, int spalte)
{
    // Null for a column without such a cell; the callers test for it.
    return grid.horizontalHeader()->findChild<QLineEdit*>(QStringLiteral("Filter%1").arg(spalte));
}

// Scrolls the grid so far that the whole column is shown (as far as the grid is wide).
void spalteZeigen(TDBGrid& grid, int spalte)
{
    QScrollBar* leiste = grid.horizontalScrollBar();
    const int links = grid.columnViewportPosition(spalte);
    const int rechts = links + grid.columnWidth(spalte);
    const int sicht = grid.viewport()->width();
    // Example for the right side: a column at 300, 200 wide, in a view of 400 ends at 500, so the
    // bar moves by min(300, 100) = 100. A column wider than the view (at 50, 600 wide) moves by
    // min(50, 250) = 50, which keeps its start in sight instead of its end.
    if (links < 0)
        leiste->setValue(leiste->value() + links);
    else if (rechts > sicht)
        leiste->setValue(leiste->value() + std::min(links, rechts - sicht));
}

// Right at the end of a filter cell's text and Left at its start go on to the next or previous
// shown column's filter cell, brought into view (the caret at its start or its end), so that every
// column's filter cell is reached by keys; at the first and last column the key stays in the cell.
bool filterzelleWechseln(TDBGrid& grid, bool rechts)
{
    const int spalte = grid.Col();
    QLineEdit* jetzt = spalte >= 0 ? filterzelle(grid, spalte) : nullptr;
    // The caret has to stand at the edge the key points to, and a selection keeps the key in the
    // cell. In an empty cell both edges are position 0, so either key moves on at once.
    if (!jetzt || jetzt->hasSelectedText() || jetzt->cursorPosition() != (rechts ? jetzt->text().size() : 0))
        return false;
    // Hidden columns and columns without a filter cell are stepped over. Running out of columns
    // returns false, and the caller treats the key as one for this cell.
    for (int k = spalte + (rechts ? 1 : -1); k >= 0 && k < grid.SpaltenAnzahl(); k += rechts ? 1 : -1) {
        QLineEdit* ziel = filterzelle(grid, k);
        if (!grid.Columns(k).Visible || !ziel)
            continue;
        spalteZeigen(grid, k);
        // The column is set along with the focus because the status text the caller writes next is
        // made from Col().
        grid.SetCol(k);
        ziel->setFocus(Qt::OtherFocusReason);
        ziel->setCursorPosition(rechts ? 0 : int(ziel->text().size()));
        grid.SetFilterZelleInBearbeitung(true);
        return true;
    }
    return false;
}

// Keys shared by both wrappers: moves between the filter bar and the rows.
void gridTasten(TDBGrid& grid, int& taste, const std::function<void()>& statushilfe)
{
    // Read once before the key acts, since the branches below move the focus. taste is a
    // reference: branches that use the key up set it to 0.
    const bool filterFokus = grid.FilterBarHatFokus();
    switch (taste) {
    case 39:   // Right
    case 37:   // Left
        if (!filterFokus) {
            grid.Scroll(taste == 39 ? 1 : -1, 0);
        } else if (filterzelleWechseln(grid, taste == 39)) {
            statushilfe();
            taste = 0;
        } else if (!grid.FilterZelleInBearbeitung()) {
            // The first arrow key in a cell that is not yet being edited starts the editing. Right
            // is used up by this unless the caret stands at 0.
            grid.SetFilterZelleInBearbeitung(true);
            if (taste == 39 && grid.FilterCaret() != 0)
                taste = 0;
        }
        break;
    case 40:   // Down
        if (filterFokus) {
            grid.SetFilterBarFokus(false);
            statushilfe();
            taste = 0;
        }
        break;
    case 38:   // Up
        // An empty bookmark above means that the current row is the first one. Further down Up
        // stays an ordinary row move.
        if (grid.FilterBar() && !filterFokus && grid.BookmarkDarueber().isEmpty()) {
            grid.SetFilterBarFokus(true);
            statushilfe();
            grid.SetFilterZelleInBearbeitung(true);
            taste = 0;
        }
        break;
    case 34:   // Page Down
        // Unlike Down, the key is not set to 0 after leaving the filter bar.
        if (grid.FilterBar() && filterFokus) {
            grid.SetFilterBarFokus(false);
            statushilfe();
        }
        break;
    case 27:   // Esc
        // Style 6 is the one zeileSpalteGeaendert() sets while the filter bar has the focus; Esc
        // goes back to the row style 3.
        if (grid.MarqueeStyle() == 6)
            grid.SetMarqueeStyle(3);
        break;
    default:
        break;
    }
}

// Scroll tip of both wrappers: on the vertical bar the column's caption and its text in the row
// at the thumb; nothing on the horizontal one.
void scrollTip(const TDBGrid& grid, int leiste, int spalte, const QByteArray& bookmark, QString& tip)
{
    tip.clear();
    if (leiste != 2 || spalte < 0 || spalte >= grid.SpaltenAnzahl())
        return;
    tip = grid.Columns(spalte).Caption + QStringLiteral(": ") + grid.CellText(spalte, bookmark);
}

// Restores the filter cell the user typed in after the owner's re-query.
void filterZelleWiederherstellen(TDBGrid& grid, int spalte, const QString& text)
{
    if (spalte < 0 || spalte >= grid.SpaltenAnzahl())
        return;
    // The owner's query may have rebuilt the columns and emptied the cell, so column, text, focus
    // and caret are set anew, in this order. The caret is asked for well past the end (103 for
    // three characters) so that typing goes on behind the text.
    grid.SetCol(spalte);
    grid.FilterTextSetzen(spalte, text);
    grid.SetFilterBarFokus(true);
    grid.SetFilterCaret(int(text.size()) + 100);
    // Events still waiting from the query can move the caret or the focus. The caret is therefore
    // set again afterwards, but in a visible grid just if the focus is still in the filter bar.
    QCoreApplication::processEvents();
    if (!grid.isVisible() || grid.FilterBarHatFokus())
        grid.SetFilterCaret(int(text.size()) + 100);
}

// The tips of the record selectors and of the corner; true when the place is no cell or heading of
// a column (nothing more to say then).
bool zeilenTipp(const TDBGrid& grid, int spalte, int zeile, QString& text)
{
    // Both negative is the corner. Without multiple selection it has no tip, but the answer is
    // still true because the caller has nothing to add.
    if (spalte < 0 && zeile < 0) {
        if (grid.MultiSelect != 0)
            text = QStringLiteral("Klicken Sie hier, um alle Zeilen") + CrLf + QStringLiteral("zu markieren bzw. die Markierung aufzuheben");
        return true;
    }
    if (spalte == -1 && zeile >= 0) {
        text = QStringLiteral("Klicken Sie hier, um diese Zeile") + CrLf + QStringLiteral("zu aktivieren bzw. auszuwählen");
        return true;
    }
    // False for a real column, such as column 2 with row -1: the caller then adds its own heading
    // or footer tip.
    return spalte < 0 || spalte >= grid.SpaltenAnzahl();
}

}  // namespace

// ----- data grid ------------------------------------------------------------------------------

void clsGrid::theGrid(const dao::RecordsetPtr& rs, const QString& mSortFeld, const QString& mSortRichtung, const QString& druckTitel,
                      const QString& hilfsText, bool erweiterteSortierung, TDBGrid* grid)
{
    // Ends the connections made by an earlier call, so that attaching again does not run the
    // handlers twice for one event.
    for (auto& v : verbindungen_)
        QObject::disconnect(v);
    pGrid = grid;
    mRS = rs;
    sortFeld_ = mSortFeld;
    sortRichtung_ = mSortRichtung;
    druckTitel_ = druckTitel;
    hilfsText_ = hilfsText.isEmpty() ? GridStandardHilfe : hilfsText;
    erweiterteSortierung_ = erweiterteSortierung;
    buchstaben_.clear();
    // A null grid leaves the wrapper detached: its handlers return at their pGrid test.
    if (!grid)
        return;
    // Filter and layout changes are not handled here but sent through PostMsg(), which brings the
    // number back as PostEvent: 1 for the filter, 2 for the layout. Number 20 comes from a click
    // on the corner in mausLos().
    verbindungen_[0] = connect(grid, &TDBGrid::FilterChange, this, [this] { if (pGrid) pGrid->PostMsg(1); });
    verbindungen_[1] = connect(grid, &TDBGrid::ColMove, this, [this] { if (pGrid) pGrid->PostMsg(2); });
    verbindungen_[2] = connect(grid, &TDBGrid::ColResize, this, [this] { if (pGrid) pGrid->PostMsg(2); });
    verbindungen_[3] = connect(grid, &TDBGrid::RowResize, this, [this] { if (pGrid) pGrid->PostMsg(2); });
    verbindungen_[4] = connect(grid, &TDBGrid::PostEvent, this, [this](int n) {
        if (n == 1)
            FilterGeaendert();
        else if (n == 2)
            LayoutGeaendert();
        else if (n == 20)
            AlleMarkieren();
    });
    verbindungen_[5] = connect(grid, &TDBGrid::HeadClick, this, &clsGrid::KopfKlick);
    verbindungen_[6] = connect(grid, &TDBGrid::RowColChange, this, &clsGrid::zeileSpalteGeaendert);
    verbindungen_[7] = connect(grid, &TDBGrid::MouseUpEvent, this, &clsGrid::mausLos);
    // Not kept in verbindungen_; the unique connection prevents a second one when theGrid() is
    // called again for the same grid.
    connect(grid, &TDBGrid::SelChange, this, &clsGrid::auswahlGeaendert, Qt::UniqueConnection);
    // The grid holds one callback of each kind, so the wrapper attached last gets the keys and
    // tips.
    grid->KeyDown = [this](int& taste, int shift) { tasteUnten(taste, shift); };
    grid->KeyPress = [this](int& z) { zeichen(z); };
    grid->FetchCellTips = [this](int spalte, int zeile, QString& text) { tip(spalte, zeile, text); };
    grid->FetchScrollTips = [this](int leiste, int spalte, const QByteArray& bookmark, QString& text) {
        if (pGrid)
            scrollTip(*pGrid, leiste, spalte, bookmark, text);
    };
}

// Exchanges the records and the print title after a new query without connecting again. Sort
// field, direction and filter stay, while letters typed so far belonged to the old records and are
// dropped.
void clsGrid::theGridRs(const QString& druckTitel, const dao::RecordsetPtr& rs)
{
    mRS = rs;
    druckTitel_ = druckTitel;
    buchstaben_.clear();
}

void clsGrid::theGridHilfe(const QString& hilfsText, QToolBar* hilfe)
{
    // Kept apart from hilfsText_, which is shown when neither a tool bar nor a panel has been set
    // for the help.
    mHilfsText_ = hilfsText;
    hilfeBand_ = hilfe;
}

void clsGrid::theGridHilfeC1Elastic(const QString& hilfsText, C1Elastic* hilfe)
{
    mHilfsText_ = hilfsText;
    hilfePanel_ = hilfe;
}

void clsGrid::FilterGeaendert()
{
    if (!pGrid)
        return;
    // Column and text are read before the signal, because the owner's query can change both.
    // filter_ too has to be ready by then, as the owner queries while the signal runs.
    const int spalte = pGrid->Col();
    const QString text = spalte >= 0 && spalte < pGrid->SpaltenAnzahl() ? pGrid->Columns(spalte).FilterText : QString();
    suchFeld_ = spalte >= 0 && spalte < pGrid->SpaltenAnzahl() ? pGrid->Columns(spalte).DataField : QString();
    filter_ = FilterTextErmitteln(*pGrid, mRS);
    if (erweiterteSortierung_)
        emit GridNeuSelektieren();
    else
        emit GridNeuSortieren();
    // The owner's slot may have closed the window, hence the new test.
    if (pGrid)
        filterZelleWiederherstellen(*pGrid, spalte, text);
}

void clsGrid::SpaltenbreitenMerken()
{
    if (!pGrid || pGrid->SpaltenAnzahl() == 0)
        return;
    const long breite = std::lround(pGrid->WidthTwips());
    TDBSpalte& erste = pGrid->Columns(0);
    // The grid's width travels in the first column's DefaultValue, behind the sort expression that
    // SpaltenAusdruck() takes from it. With the expression "Name" and a width of 9000 this gives
    // "Name; 9000"; the space stands where a negative number has its sign. Code that needs the
    // expression has to go through SpaltenAusdruck(), as KopfKlick() does.
    erste.DefaultValue = SpaltenAusdruck(erste.DefaultValue) + QLatin1Char(';') + (breite >= 0 ? QStringLiteral(" ") : QString())
                         + QString::number(breite);
}

void clsGrid::LayoutGeaendert()
{
    // A grid with CellTips 0 does not store its layout when columns or rows are moved or resized.
    if (!pGrid || pGrid->CellTips == 0)
        return;
    SpaltenbreitenMerken();
    GridLayoutSpeichern(*pGrid);
}

void clsGrid::KopfKlick(int spalte)
{
    // While columns can be selected, a click on a heading belongs to the selection and does not
    // sort.
    if (!pGrid || pGrid->AllowColSelect || spalte < 0 || spalte >= pGrid->SpaltenAnzahl())
        return;
    TDBSpalte& s = pGrid->Columns(spalte);
    if (s.Locked || s.DataField.isEmpty())
        return;
    // A memo field is not sorted by. If the field's type cannot be read, the error is swallowed
    // and the click sorts as for any other field.
    try {
        if (mRS)
            if (dao::Field* f = mRS->FindField(s.DataField); f && f->Type() == dao::dbMemo)
                return;
    } catch (const dao::Fehler&) {
    }
    const QString ausdruck = SpaltenAusdruck(s.DefaultValue);
    const QString mitTabelle = s.TableText + QLatin1Char('.') + s.DataField;
    // The current sort may have been given as plain field, as table and field, or as expression,
    // so all three are compared. A click on the same column turns the direction; another column
    // takes over the current one: Name ASC, clicked again, is DESC, and a click on Ort then sorts
    // Ort DESC.
    if (sortFeld_ == s.DataField || sortFeld_ == mitTabelle || sortFeld_ == ausdruck)
        sortRichtung_ = sortRichtung_ == QStringLiteral("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // All headings are reset first so that just one column shows a sort direction.
    for (int i = 0; i < pGrid->SpaltenAnzahl(); ++i)
        pGrid->Columns(i).HeadingStyle = QStringLiteral("Heading");
    // The expression goes before the table with field, and that before the field alone. Field
    // "Name" of table "Kunden" gives "Kunden.Name", while a field that already contains a dot is
    // left as it is.
    if (s.DataField.contains(QLatin1Char('.')))
        sortFeld_ = s.DataField;
    else
        sortFeld_ = s.TableText.isEmpty() ? s.DataField : mitTabelle;
    if (!ausdruck.isEmpty())
        sortFeld_ = ausdruck;
    s.HeadingStyle = sortRichtung_ == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
    SpaltenbreitenMerken();
    GridLayoutSpeichern(*pGrid);
    pGrid->Refresh();
    // Sent last, when field, direction and heading agree, since the owner sorts by them.
    emit GridNeuSortieren();
}

void clsGrid::AlleMarkieren()
{
    if (!pGrid)
        return;
    SanduhrWährend sanduhr;
    // Works as a switch: if even one row is marked, the call removes the marks instead of adding
    // the rest.
    if (pGrid->SelBookmarksCount() > 0) {
        pGrid->SelBookmarksClear();
    } else {
        pGrid->SelBookmarksClear();
        try {
            if (mRS && mRS->RecordCount() > 0) {
                // A clone has its own position, so mRS and the grid stay on their record, and its
                // bookmarks are valid for the original too. It starts without a current record,
                // hence MoveFirst().
                dao::RecordsetPtr klon = mRS->Clone();
                klon->MoveFirst();
                long anzahl = 0;
                while (!klon->Eof()) {
                    pGrid->SelBookmarksAdd(klon->Bookmark());
                    ++anzahl;
                    // Keeps the window responding during a long run.
                    if (anzahl % 500 == 0)
                        QCoreApplication::processEvents();
                    // Asks at 10000, 20000 and so on. "No" ends the loop, and the rows marked up
                    // to then stay marked.
                    if (anzahl % 10000 == 0
                        && MsgBox(QStringLiteral("Es sind bereits %1 Datensätze markiert. Soll weiter markiert werden?").arg(anzahl),
                                  vbYesNo | vbQuestion, Programmtitel())
                               == vbNo)
                        break;
                    // Events handled above, also while the question was open, may have removed the
                    // grid.
                    if (!pGrid)
                        return;
                    klon->MoveNext();
                }
                klon->Close();
            }
        } catch (const dao::Fehler&) {
        }
    }
    if (pGrid)
        pGrid->Refresh();
}

void clsGrid::tasteUnten(int& taste, int)
{
    if (pGrid)
        gridTasten(*pGrid, taste, [this] { zeileSpalteGeaendert(); });
}

void clsGrid::zeichen(int& z)
{
    // Characters below 32 are control keys, and above 255 there is no search. In the filter bar
    // and in an editable grid the character is input and must pass unchanged.
    if (!pGrid || z < 32 || z > 255 || pGrid->FilterBarHatFokus() || pGrid->AllowUpdate)
        return;
    pGrid->SelBookmarksClear();
    const int spalte = pGrid->Col();
    const QString feld = spalte >= 0 && spalte < pGrid->SpaltenAnzahl() ? pGrid->Columns(spalte).DataField : QString();
    if (BuchstabensucheAufruf()) {
        // The search works on mRS, not on the grid, so the grid is then told to take its position
        // from there.
        BuchstabensucheAufruf()(z, buchstaben_, mRS, feld);
        pGrid->PositionAusDatenQuelle();
    }
    // Used up even when no search has been installed.
    z = 0;
}

void clsGrid::zeileSpalteGeaendert()
{
    if (!pGrid || !pGrid->isEnabled())
        return;
    const bool filterFokus = pGrid->FilterBarHatFokus();
    const int spalte = pGrid->Col();
    const QString caption = spalte >= 0 && spalte < pGrid->SpaltenAnzahl() ? ohneZeilenumbruch(pGrid->Columns(spalte).Caption) : QString();
    const QString eingabe = (filterFokus ? QStringLiteral("Sucheingabe für: ") : QStringLiteral("Dateneingabe: ")) + caption;
    const bool eingabeZeigen = filterFokus || pGrid->AllowUpdate;
    // One place shows the text: the tool bar if set, else the panel, else the status line. In the
    // filter bar or an editable grid the column's name replaces the help text.
    if (hilfeBand_)
        StatusHinweisSetzen(hilfeBand_, eingabeZeigen ? eingabe : mHilfsText_);
    else if (hilfePanel_)
        hilfePanel_->SetCaption(eingabeZeigen ? eingabe : mHilfsText_);
    else
        Statustext(eingabeZeigen ? eingabe : hilfsText_);
    // An editable grid keeps its marquee style and its marks as they are.
    if (pGrid->AllowUpdate)
        return;
    if (filterFokus) {
        if (pGrid->MarqueeStyle() != 6)
            pGrid->SetMarqueeStyle(6);
        // Cleared first so that the current row is the single marked one; marks the user had set
        // are given up on entering the filter bar.
        pGrid->SelBookmarksClear();
        pGrid->SelBookmarksAdd(pGrid->Bookmark());
    } else {
        if (pGrid->MarqueeStyle() != 3)
            pGrid->SetMarqueeStyle(3);
        // The row selected while the filter was typed only stood for the current row: out of the
        // filter bar the highlight is the current row's alone.
        if (pGrid->MultiSelect == 0 && pGrid->SelBookmarksCount() > 0)
            pGrid->SelBookmarksClear();
    }
}

void clsGrid::tip(int spalte, int zeile, QString& text)
{
    if (!pGrid || zeilenTipp(*pGrid, spalte, zeile, text))
        return;
    const TDBSpalte& s = pGrid->Columns(spalte);
    // Row -1 is the heading, -6 the footer. The heading's conditions follow those of KopfKlick(),
    // so that a tip does not promise sorting on a locked column or one without a field.
    if (zeile == -1 && !pGrid->AllowColSelect && !s.Locked && !s.DataField.isEmpty())
        text = QStringLiteral("Klicken Sie hier, um nach: ") + s.DataField + QStringLiteral(" zu sortieren") + CrLf
               + QStringLiteral("Aktuelle Sortierung: ") + sortFeld_;
    else if (zeile == -6 && !s.DataField.isEmpty() && !s.FooterText.isEmpty())
        text = QStringLiteral("Summe für die Spalte: ") + s.DataField + CrLf + QStringLiteral("Wert: ") + s.FooterText;
}

void clsGrid::mausLos(int knopf, QPoint punkt)
{
    if (!pGrid)
        return;
    if (knopf == Qt::RightButton) {
        const int wahl = TabellenFunktionenMenue(pGrid->window(), true, true, pGrid->AllowColSelect, pGrid->CellTips == 0);
        switch (wahl) {
        case 1:
            // The designer gets the grid with its present width already noted in the first column.
            SpaltenbreitenMerken();
            if (TabellenDesignerAufruf())
                TabellenDesignerAufruf()(*pGrid, mRS);
            break;
        case 2:
            // Switches between two uses of the headings: selecting and moving columns, or sorting
            // by a click.
            pGrid->AllowColSelect = !pGrid->AllowColSelect;
            pGrid->SetAllowColMove(pGrid->AllowColSelect);
            break;
        case 3:
            TabelleDrucken(*pGrid, druckTitel_);
            break;
        case 4:
            Optionen().ErweiterteBuchstabensuche = !Optionen().ErweiterteBuchstabensuche;
            // Letters collected under one kind of search would falsify the first search of the
            // other.
            buchstaben_.clear();
            break;
        default:
            break;
        }
        // Menu, designer and printing can let other events run, so the grid is tested again before
        // it gets the focus back.
        if (pGrid)
            pGrid->setFocus();
        return;
    }
    if (knopf == Qt::LeftButton && pGrid->MultiSelect != 0) {
        int zeile = 0, spalte = 0;
        pGrid->PunktAbfragen(punkt, zeile, spalte);
        // Row and column both -1 is the corner, whose tip offers to mark all rows.
        if (zeile == -1 && spalte == -1)
            pGrid->PostMsg(20);
    }
}

void clsGrid::auswahlGeaendert()
{
    if (!pGrid)
        return;
    // With single selection the selected row also becomes the current one. With multiple selection
    // the current row stays, as the marks are independent of it.
    if (pGrid->MultiSelect == 0 && pGrid->SelBookmarksCount() > 0)
        pGrid->SetBookmark(pGrid->SelBookmarksItem(0));
    pGrid->setFocus();
}

// ----- array grid -----------------------------------------------------------------------------

void clsGridArray::theGrid(const QString& iniSuchspalteSektion, const QString& iniSuchspalteWert, const QString& druckTitel,
                           const QString& hilfsText, bool sortVorgabe, bool sortSperre, bool marqueesperre, TDBGrid* grid)
{
    for (auto& v : verbindungen_)
        QObject::disconnect(v);
    pGrid = grid;
    druckTitel_ = druckTitel;
    hilfsText_ = hilfsText.isEmpty() ? GridStandardHilfe : hilfsText;
    buchstaben_.clear();
    sektion_ = iniSuchspalteSektion;
    // The sort column has a key of its own for each iniSuchspalteWert, while the direction has one
    // key for the whole section.
    sortSchluessel_ = QStringLiteral("Sortfeld") + iniSuchspalteWert;
    sortSperre_ = sortSperre;
    marqueesperre_ = marqueesperre;
    if (!grid)
        return;
    // With sortVorgabe the stored sorting is neither read nor applied, and the array keeps its
    // order until a heading is clicked. Otherwise the first column, ascending, serves as default.
    if (!sortVorgabe) {
        const QString vorgabe = grid->SpaltenAnzahl() > 0 ? grid->Columns(0).Caption : QString();
        sortCaption_ = IniLesen(QString(), sektion_, sortSchluessel_, vorgabe);
        sortCaption_.replace(QStringLiteral("<crlf>"), CrLf, Qt::CaseInsensitive);
        sortRichtung_ = IniLesen(QString(), sektion_, QStringLiteral("SortRichtung"), QStringLiteral("ASC"));
    }
    QString keinFeld, keineRichtung;
    GridSortStileEinrichten(*grid, keinFeld, keineRichtung);
    if (!sortVorgabe) {
        // The sort column is recognised by its caption; of equal captions the first wins. If a
        // stored caption no longer exists, nothing is sorted and the headings stay as they are.
        for (int i = 0; i < grid->SpaltenAnzahl(); ++i) {
            if (grid->Columns(i).Caption != sortCaption_)
                continue;
            for (int j = 0; j < grid->SpaltenAnzahl(); ++j)
                grid->Columns(j).HeadingStyle = QStringLiteral("Heading");
            grid->Columns(i).HeadingStyle = sortRichtung_ == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
            sortieren(i);
            break;
        }
    }
    verbindungen_[0] = connect(grid, &TDBGrid::FilterChange, this, [this] { if (pGrid) pGrid->PostMsg(1); });
    verbindungen_[1] = connect(grid, &TDBGrid::PostEvent, this, [this](int n) {
        if (n == 1)
            FilterGeaendert();
        else if (n == 20)
            AlleMarkieren();
    });
    verbindungen_[2] = connect(grid, &TDBGrid::HeadClick, this, &clsGridArray::KopfKlick);
    verbindungen_[3] = connect(grid, &TDBGrid::RowColChange, this, &clsGridArray::zeileSpalteGeaendert);
    verbindungen_[4] = connect(grid, &TDBGrid::MouseUpEvent, this, &clsGridArray::mausLos);
    grid->KeyDown = [this](int& taste, int) {
        if (pGrid)
            gridTasten(*pGrid, taste, [this] { zeileSpalteGeaendert(); });
    };
    grid->KeyPress = [this](int& z) { zeichen(z); };
    grid->FetchCellTips = [this](int spalte, int zeile, QString& text) { tip(spalte, zeile, text); };
    grid->FetchScrollTips = [this](int leiste, int spalte, const QByteArray& bookmark, QString& text) {
        if (pGrid)
            scrollTip(*pGrid, leiste, spalte, bookmark, text);
    };
}

void clsGridArray::sortieren(int spalte)
{
    ArrayObjekt* a = pGrid ? pGrid->Array() : nullptr;
    if (!a)
        return;
    // Dimension 1 of the array holds the rows, dimension 2 the columns. Grid columns count from 0,
    // so with a lower bound of 1 grid column 2 is array column 3.
    const int arraySpalte = a->LowerBound(2) + spalte;
    a->QuickSort(a->LowerBound(1), a->UpperBound(1), arraySpalte,
                 sortRichtung_ == QStringLiteral("ASC") ? ArrayAufsteigend : ArrayAbsteigend, a->DefaultColumnType(arraySpalte));
    // The rows have changed places under the grid, which must read them again.
    pGrid->ReBind();
}

void clsGridArray::KopfKlick(int spalte)
{
    // Columns that cannot take the focus are not sorted by; sortSperre_ stops sorting by click for
    // the whole grid.
    if (!pGrid || sortSperre_ || spalte < 0 || spalte >= pGrid->SpaltenAnzahl() || !pGrid->Columns(spalte).AllowFocus)
        return;
    const QString caption = pGrid->Columns(spalte).Caption;
    // The same caption again turns the direction, another one keeps it.
    if (caption == sortCaption_)
        sortRichtung_ = sortRichtung_ == QStringLiteral("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    sortCaption_ = caption;
    for (int i = 0; i < pGrid->SpaltenAnzahl(); ++i)
        pGrid->Columns(i).HeadingStyle = QStringLiteral("Heading");
    pGrid->Columns(spalte).HeadingStyle = sortRichtung_ == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
    sortieren(spalte);
    // A line break would not fit into an ini value, so "Konto" and "Nr" on two lines are stored as
    // "Konto<crlf>Nr"; theGrid() turns this back before it compares captions.
    IniSchreiben(QString(), sektion_, sortSchluessel_, Variant(QString(caption).replace(CrLf, QStringLiteral("<crlf>"))));
    IniSchreiben(QString(), sektion_, QStringLiteral("SortRichtung"), Variant(QString(sortRichtung_)));
}

void clsGridArray::FilterGeaendert()
{
    if (!pGrid)
        return;
    const int spalte = pGrid->Col();
    const QString text = spalte >= 0 && spalte < pGrid->SpaltenAnzahl() ? pGrid->Columns(spalte).FilterText : QString();
    // Set before the signal, as the owner selects by it while the signal runs. Column and text are
    // saved above for the same reason as in clsGrid.
    filter_ = ArrayFilterTextErmitteln(*pGrid);
    emit GridNeuSelektieren();
    if (pGrid)
        filterZelleWiederherstellen(*pGrid, spalte, text);
}

void clsGridArray::AlleMarkieren()
{
    ArrayObjekt* a = pGrid ? pGrid->Array() : nullptr;
    if (!a)
        return;
    if (pGrid->SelBookmarksCount() > 0) {
        pGrid->SelBookmarksClear();
    } else {
        pGrid->SelBookmarksClear();
        // The bookmarks are made from array row numbers, so the loop starts at the array's lower
        // bound and not at 0. An empty array, with its upper bound below the lower, marks nothing.
        for (int z = a->LowerBound(1); z <= a->UpperBound(1); ++z)
            pGrid->SelBookmarksAdd(TDBGrid::ArrayBookmark(z));
    }
    pGrid->Refresh();
}

void clsGridArray::zeichen(int& z)
{
    ArrayObjekt* a = pGrid ? pGrid->Array() : nullptr;
    if (!a || z < 32 || z > 255)
        return;
    const int spalte = pGrid->Col();
    // With an upper bound of 1 or less no search is made. In the filter bar and in an editable
    // grid the character is input.
    if (spalte < 0 || a->UpperBound(1) <= 1 || pGrid->FilterBarHatFokus() || pGrid->AllowUpdate)
        return;
    const bool erweitert = Optionen().ErweiterteBuchstabensuche;
    QString such = QString(QChar(z)).toUpper();
    // The extended search adds letters up: "M" and then "e" look for "ME". The simple one looks
    // for the new letter alone.
    if (erweitert && !buchstaben_.isEmpty())
        such = buchstaben_ + such;
    const int aktuell = a->LowerBound(1) + int(std::max(0L, pGrid->Row()));
    // The simple search starts behind the current row, so that the same letter steps from hit to
    // hit. The extended one starts on it, because the row found for "M" may also fit "ME". Without
    // a current row the first one counts as current.
    const int start = aktuell + (erweitert ? 0 : 1);
    const int arraySpalte = a->LowerBound(2) + spalte;
    // Both sides are in capitals, so upper and lower case are treated alike.
    const auto passt = [&](int zeile) { return a->Value(zeile, arraySpalte).toString().toUpper().startsWith(such); };
    // One below the lower bound means "nothing found yet" and keeps both loops running.
    int treffer = a->LowerBound(1) - 1;
    for (int r = start; r <= a->UpperBound(1) && treffer < a->LowerBound(1); ++r)
        if (passt(r))
            treffer = r;
    // Goes on from the top up to the start. In rows 1 to 5 with row 3 current, the simple search
    // tries 4, 5, 1, 2, 3 and the extended one 3, 4, 5, 1, 2.
    for (int r = a->LowerBound(1); r < start && treffer < a->LowerBound(1); ++r)
        if (passt(r))
            treffer = r;
    if (treffer > 0 && treffer >= a->LowerBound(1)) {
        // Grid rows count from 0: with a lower bound of 1, array row 4 is grid row 3.
        pGrid->SetRow(treffer - a->LowerBound(1));
        buchstaben_ = such;
    } else {
        // After a miss the next letter begins a new word.
        buchstaben_.clear();
    }
    z = 0;
}

void clsGridArray::zeileSpalteGeaendert()
{
    if (!pGrid || !pGrid->isEnabled())
        return;
    const bool filterFokus = pGrid->FilterBarHatFokus();
    const int spalte = pGrid->Col();
    const QString caption = spalte >= 0 && spalte < pGrid->SpaltenAnzahl() ? ohneZeilenumbruch(pGrid->Columns(spalte).Caption) : QString();
    const QString eingabe = (filterFokus ? QStringLiteral("Sucheingabe für: ") : QStringLiteral("Dateneingabe: ")) + caption;
    Statustext(filterFokus || pGrid->AllowUpdate ? eingabe : hilfsText_);
    // marqueesperre_ holds back just the return to style 3; in the filter bar style 6 is set in
    // any case.
    if (filterFokus) {
        if (pGrid->MarqueeStyle() != 6)
            pGrid->SetMarqueeStyle(6);
    } else if (!marqueesperre_ && pGrid->MarqueeStyle() != 3) {
        pGrid->SetMarqueeStyle(3);
    }
}

void clsGridArray::tip(int spalte, int zeile, QString& text)
{
    if (!pGrid || zeilenTipp(*pGrid, spalte, zeile, text))
        return;
    const TDBSpalte& s = pGrid->Columns(spalte);
    // Names the caption, since that is what identifies the sort column here, and appears under the
    // same conditions as KopfKlick() sorts.
    if (zeile == -1 && !sortSperre_ && s.AllowFocus)
        text = QStringLiteral("Klicken Sie hier, um nach: ") + s.Caption + QStringLiteral(" zu sortieren") + CrLf
               + QStringLiteral("Aktuelle Sortierung: ") + sortCaption_;
    else if (zeile == -6 && !s.FooterText.isEmpty())
        text = QStringLiteral("Summe für die Spalte: ") + s.Caption + CrLf + QStringLiteral("Wert: ") + s.FooterText;
}

void clsGridArray::mausLos(int knopf, QPoint punkt)
{
    if (!pGrid)
        return;
    if (knopf == Qt::RightButton) {
        // Of the menu's choices just printing (3) and the kind of letter search (4) are acted on;
        // any other answer, such as a cancelled menu, merely returns the focus.
        const int wahl = TabellenFunktionenMenue(pGrid->window(), true, true, false, true);
        if (wahl == 3) {
            TabelleDrucken(*pGrid, druckTitel_);
        } else if (wahl == 4) {
            Optionen().ErweiterteBuchstabensuche = !Optionen().ErweiterteBuchstabensuche;
            buchstaben_.clear();
        }
        if (pGrid)
            pGrid->setFocus();
        return;
    }
    if (knopf == Qt::LeftButton && pGrid->MultiSelect != 0) {
        int zeile = 0, spalte = 0;
        pGrid->PunktAbfragen(punkt, zeile, spalte);
        // Comes back as PostEvent 20 and marks all rows or removes the marks.
        if (zeile == -1 && spalte == -1)
            pGrid->PostMsg(20);
    }
}
