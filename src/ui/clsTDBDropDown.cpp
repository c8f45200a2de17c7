/*
 * Runs a drop-down list that supplies values to a grid column, handling its query, size, sort
 * order and the keys the grid passes on. theCombo must come first, since it stores the control,
 * the query parts and the grid; theComboResize then sets maxBreite_, on which later width
 * calculations depend. While the list is open, aktWert_ follows the chosen row, and a heading
 * click uses it to find that row again in the new order. Column width changes are only noted while
 * the list is open and are applied and saved when it closes.
 */
#include "ui/clsTDBDropDown.h"

#include <QApplication>
#include <QHeaderView>

#include "core/Optionen.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Nachschlagen.h"

void clsTDBDropDown::theCombo(const QString& mSQL, const QString& mSortFeld, const QString& mSortRichtung, const QString& mLayout,
                              int16_t mStammTabelle, const QString& mListColumn, const QString& AufrufSuchVorgabe, TDBGrid* mGrid,
                              TDBDropDown* mCombo)
{
    pCombo = mCombo;
    if (!pCombo)
        return;
    connect(pCombo, &TDBGrid::ColMove, this, [this] {
        if (pCombo)
            pCombo->PostMsg(2);
    });
    connect(pCombo, &TDBGrid::ColResize, this, &clsTDBDropDown::pCombo_ColResize);
    connect(pCombo, &TDBDropDown::DropDownClose, this, &clsTDBDropDown::pCombo_DropDownClose);
    connect(pCombo, &TDBDropDown::DropDownOpen, this, &clsTDBDropDown::pCombo_DropDownOpen);
    connect(pCombo, &TDBGrid::HeadClick, this, &clsTDBDropDown::pCombo_HeadClick);
    connect(pCombo, &TDBGrid::MouseUpEvent, this, [this](int knopf, QPoint) { pCombo_MouseUp(knopf); });
    connect(pCombo, &TDBGrid::PostEvent, this, &clsTDBDropDown::pCombo_PostEvent);
    connect(pCombo, &TDBGrid::RowColChange, this, &clsTDBDropDown::pCombo_RowChange);
    connect(pCombo, &TDBGrid::RowResize, this, [this] {
        if (pCombo)
            GridLayoutSpeichern(*pCombo);
    });
    pCombo->KeyDown = [this](int& code, int shift) { theComboKeyDown(code, shift); };

    QString feld = mSortFeld, richtung = mSortRichtung;
    bool nichtGeladen = true;
    SpaltenAusdrückeSetzen(*pCombo, mStammTabelle);
    GridLayoutLaden(*pCombo, mLayout, feld, richtung, nichtGeladen);
    mSQL_ = mSQL;
    vorgabe_ = AufrufSuchVorgabe;
    sql_ = NachschlageSql(mSQL, AufrufSuchVorgabe);
    // Has to be set before öffnen, which takes the sort from the members and not from the locals
    // that GridLayoutLaden was given.
    sortFeld_ = feld;
    sortRichtung_ = richtung;
    öffnen(sql_);
    // nichtGeladen still true means that no layout was loaded, so the columns are set up in full.
    // Otherwise the loaded columns stay and are only supplemented.
    if (nichtGeladen)
        GridSpaltenEinrichten(mStammTabelle, rs_, *pCombo, feld, richtung, false, false);
    else
        GridSpaltenErgänzen(mStammTabelle, rs_, *pCombo, feld, richtung);
    DropDownMinuswerteRot(*pCombo, rs_);
    zeilen_ = Zeilenzahl(rs_);
    if (!mListColumn.isEmpty())
        pCombo->ListField = mListColumn;
    pCombo->AllowColSelect = false;
    pCombo->SetAllowColMove(false);
    pCombo->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    pCombo->ScrollTrack = true;
    pCombo->SetRecordSelectors(false);
    layout_ = mLayout;
    stammTabelle_ = mStammTabelle;
    grid_ = mGrid;
    pCombo->Refresh();
}

bool clsTDBDropDown::öffnen(const QString& sql)
{
    dao::RecordsetPtr neu = NachschlagenÖffnen(SortiertesSql(sql, sortFeld_, sortRichtung_));
    if (!neu || !pCombo)
        return false;   // the list keeps its rows
    rs_ = neu;
    pCombo->DatenQuelleSetzen(rs_);
    // An old row number means nothing among the new rows, so no row is chosen until a caller or
    // the user picks one.
    pCombo->ZeileWählen(-1);
    return true;
}

void clsTDBDropDown::breiteSetzen(double grenze)
{
    if (!pCombo)
        return;
    std::vector<int> reihe;
    for (int i = 0; i < pCombo->SpaltenAnzahl(); ++i)
        reihe.push_back(i);
    std::sort(reihe.begin(), reihe.end(), [this](int a, int b) { return pCombo->Order(a) < pCombo->Order(b); });
    std::vector<double> breiten;
    double summe = 0;
    for (const int i : reihe) {
        TDBSpalte& s = pCombo->Columns(i);
        if (!s.Visible)
            continue;
        // Cuts the column itself, not just the sum. With maxBreite_ 9500 and a limit of 7600, a
        // column of 8000 becomes 7600; if the next has 3000, the sum of 10600 ends the loop and
        // further columns are neither cut nor counted.
        if (s.Width > grenze)
            s.Width = grenze;
        breiten.push_back(s.Width);
        summe += s.Width;
        if (summe > maxBreite_)
            break;
    }
    pCombo->SpaltenAnwenden();
    pCombo->SetWidthTwips(Listenbreite(breiten, maxBreite_));
}

void clsTDBDropDown::höheSetzen()
{
    // The height is in row heights: 12 from Listenzeilen gives 14.5 of them. zeilen_ must be up to
    // date before the call.
    if (pCombo)
        pCombo->SetHeightTwips((2.5 + Listenzeilen(zeilen_)) * pCombo->RowHeightTwips());
}

void clsTDBDropDown::theComboResize(const QFont& schrift, double mMaxControlBreite)
{
    if (!pCombo)
        return;
    // A grid of 10000 twips gives a list limit of 9500 and a limit per column of 7600.
    maxBreite_ = 0.95 * mMaxControlBreite;
    pCombo->setFont(schrift);
    pCombo->horizontalHeader()->setFont(schrift);
    breiteSetzen(0.8 * maxBreite_);
    höheSetzen();
}

void clsTDBDropDown::theComboDataRefresh(const Variant&)
{
    if (!pCombo || !rs_)
        return;
    try {
        rs_->Requery();
    } catch (const dao::Fehler&) {
        // Rows, count and height stay as they were when the query cannot be read again.
        return;
    }
    pCombo->DatenQuelleSetzen(rs_);   // the columns stay as they are
    zeilen_ = Zeilenzahl(rs_);
    höheSetzen();
}

void clsTDBDropDown::pCombo_DropDownOpen()
{
    if (!pCombo)
        return;
    aktWert_ = Variant(pCombo->Text());
    spaltenGeändert_ = false;
}

void clsTDBDropDown::pCombo_RowChange()
{
    // The test for a chosen row matters when öffnen deselects with -1: the last value survives and
    // can be searched for.
    if (pCombo && pCombo->Visible() && pCombo->GewählteZeile() >= 0)
        aktWert_ = pCombo->ListFieldWert(pCombo->GewählteZeile());
}

void clsTDBDropDown::pCombo_ColResize()
{
    spaltenGeändert_ = true;
}

void clsTDBDropDown::pCombo_DropDownClose()
{
    if (pCombo && spaltenGeändert_) {
        // A column widened by hand may take 90 percent of the list limit, against 80 percent in
        // theComboResize: 8550 instead of 7600 twips for 9500.
        breiteSetzen(0.9 * maxBreite_);
        GridLayoutSpeichern(*pCombo);
    }
    spaltenGeändert_ = false;
}

void clsTDBDropDown::pCombo_PostEvent(int MsgId)
{
    if (MsgId == 2 && pCombo)
        GridLayoutSpeichern(*pCombo);
}

void clsTDBDropDown::pCombo_HeadClick(int ColIndex)
{
    if (!pCombo || !KopfklickSortieren(*pCombo, rs_, ColIndex, sortFeld_, sortRichtung_))
        return;
    pCombo->Refresh();
    GridLayoutSpeichern(*pCombo);
    // Copied because choosing rows during the re-read can run pCombo_RowChange, which overwrites
    // aktWert_.
    const Variant wert = aktWert_;
    if (!öffnen(sql_))
        return;
    // The value chosen before is found again by comparing values, never through a criteria text.
    if (!wert.isNullOrEmpty())
        if (const auto zeile = ZeileMitWert(rs_, pCombo->ListField, wert)) {
            pCombo->ZeileWählen(*zeile);
            aktWert_ = wert;
        }
}

void clsTDBDropDown::theComboKeyDown(int& KeyCode, int)
{
    if (!pCombo)
        return;
    switch (KeyCode) {
    case 40:
        if (!pCombo->Visible())
            return;
        // With no usable row chosen, Down takes the first visible row into the cell and is
        // consumed. With one chosen, or with an empty list, KeyCode stays and the key takes its
        // normal course.
        if (const long z = pCombo->GewählteZeile(); z < 0 || pCombo->ListFieldWert(z).isNull()) {
            const long erste = pCombo->ErsteSichtbareZeile();
            if (erste < 0)
                return;
            pCombo->ZeileWählen(erste);
            pCombo->ZeileÜbernehmen(erste);
            KeyCode = 0;
        }
        return;
    case 115:
        // The list is opened and closed directly: a sent key stroke would reach whatever has the
        // focus when it is processed.
        if (pCombo->Visible())
            pCombo->Schließen();
        else
            pCombo->Öffnen();
        KeyCode = 0;
        return;
    case 114:
    case 116: {
        const bool f3 = KeyCode == 114;
        // Consumed at once, so F3 (114) and F5 (116) count as handled even if the search is
        // cancelled.
        KeyCode = 0;
        pCombo->Schließen();
        QString suchtext;
        // Cell text and caret are read before processEvents, which can run handlers that change
        // the cell. For F3 in "Schraube" with the caret at 3 the search text is "Sch"; without
        // such a prefix the whole cell text is passed as VorgabeSuchRec.
        const QString zelle = pCombo->AktuellerZellenText();
        const int selStart = pCombo->AktuellerZellenSelStart();
        if (f3 && !zelle.isEmpty() && selStart >= 1)
            suchtext = zelle.left(selStart);
        QCoreApplication::processEvents();
        Suchlistenaufruf a;
        a.RecSet = rs_;
        a.SuchFeld = pCombo->ListField;
        a.SQLText = mSQL_;
        a.Schrift = pCombo->font();
        a.VorgabeSuchRec = suchtext.isEmpty() ? zelle : QString();
        a.AufrufSuchVorgabe = vorgabe_;
        a.F3SuchText = suchtext;
        a.StammArt = stammTabelle_;
        const QByteArray marke = SuchlisteZeigen(a);
        // The bookmark makes the record the chosen row, and only then can ZeileÜbernehmen hand
        // that row to the grid cell.
        if (!marke.isEmpty() && pCombo->SetBookmark(marke)) {
            pCombo->ZeileÜbernehmen(pCombo->GewählteZeile());
            QCoreApplication::processEvents();
        }
        // The focus goes back to the grid after a cancelled search too; grid_ is null if the grid
        // is gone or none was given.
        if (grid_)
            grid_->setFocus();
        return;
    }
    default:
        return;
    }
}

void clsTDBDropDown::pCombo_MouseUp(int Button)
{
    if (Button != Qt::RightButton || menüAktiv_ || !pCombo)
        return;
    menüAktiv_ = true;
    const int wahl = TabellenFunktionenMenue(pCombo->window(), false, true, pCombo->AllowColSelect, false);
    if (wahl == 1) {
        if (Listendesigner& designer = ListendesignerAufruf())
            designer(nullptr, pCombo, layout_);
    } else if (wahl == 2) {
        // Selecting and moving columns are switched together, so the one flag also tells the menu
        // whether design mode is on.
        pCombo->AllowColSelect = !pCombo->AllowColSelect;
        pCombo->SetAllowColMove(pCombo->AllowColSelect);
    }
    menüAktiv_ = false;
}
