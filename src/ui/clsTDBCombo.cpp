/*
 * Wires a lookup combo's signals and key callbacks to one object that fills, sorts, sizes and
 * re-reads it. theCombo must run first: it stores the control and builds sql_ from base SQL and
 * preset filter; öffnen then adds the sort and swaps the recordset in. Replacing rows can lose the
 * chosen value, so it is remembered in gespeicherterWert_ and set again afterwards. DataChanged is
 * saved and restored around those writes, so a re-read does not count as an edit. The event
 * handlers test pCombo before using it, because a QPointer turns null when the control is
 * destroyed.
 */
#include "ui/clsTDBCombo.h"

#include <QApplication>
#include <QLineEdit>

#include "core/Optionen.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/Fensterhilfen.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Nachschlagen.h"

namespace {

// Red sits in the lowest byte, the reverse of Qt's 0xRRGGBB. If FarbeUmsetzen returns 0x00FF8000,
// the result is red 0x00, green 0x80, blue 0xFF.
QColor farbe(int32_t ole)
{
    const int32_t rgb = FarbeUmsetzen(ole);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

const QString Marker = QStringLiteral("<nicht vorhanden>");

}  // namespace

// The order of steps counts: the layout is loaded before the query is opened, because it may
// change the sort that öffnen puts into the SQL, and the columns are set up only once rs_ exists.
void clsTDBCombo::theCombo(const QString& mSQL, const QString& mSortFeld, const QString& mSortRichtung, const QString& mLayout,
                           int16_t mStammTabelle, const QString& mBoundColumn, const QString& mListColumn, const QString& mHilfsText,
                           const QString& mUnsichtbarColumn, const QString& AufrufSuchVorgabe, bool EingabeHervorheben,
                           bool NichtVorhFlag, int32_t NormalFarbe, int32_t EingabeFarbe, const QString& Speicherfeld,
                           TDBCombo* mCombo)
{
    pCombo = mCombo;
    if (!pCombo)
        return;
    connect(pCombo, &TDBCombo::CloseUp, this, &clsTDBCombo::pCombo_Close);
    // The save is deferred: 2 is the message id that pCombo_PostEvent answers by writing the
    // layout.
    connect(pCombo, &TDBCombo::ColMove, this, [this] {
        if (pCombo)
            pCombo->PostMsg(2);
    });
    connect(pCombo, &TDBCombo::ColResize, this, &clsTDBCombo::pCombo_ColResize);
    connect(pCombo, &TDBCombo::GotFocus, this, &clsTDBCombo::pCombo_GotFocus);
    connect(pCombo, &TDBCombo::HeadClick, this, &clsTDBCombo::pCombo_HeadClick);
    connect(pCombo, &TDBCombo::ItemChange, this, &clsTDBCombo::pCombo_ItemChange);
    connect(pCombo, &TDBCombo::LostFocus, this, &clsTDBCombo::pCombo_LostFocus);
    connect(pCombo, &TDBCombo::MouseUpEvent, this, [this](int knopf, QPoint) { pCombo_MouseUp(knopf); });
    connect(pCombo, &TDBCombo::NotInList, this, &clsTDBCombo::pCombo_NotInList);
    connect(pCombo, &TDBCombo::PostEvent, this, &clsTDBCombo::pCombo_PostEvent);
    connect(pCombo, &TDBCombo::RowResize, this, [this] {
        if (pCombo)
            pCombo->LayoutSpeichern();
    });
    // The key code comes by reference, so a handler consumes a key by writing 0 into it. The
    // lambdas capture this and are not cut like connections, so this object has to live as long as
    // the combo can deliver keys.
    pCombo->KeyDown = [this](int& c, int s) { pCombo_KeyDown(c, s); };
    pCombo->KeyPress = [this](int& c) { pCombo_KeyPress(c); };
    pCombo->KeyUp = [this](int& c, int s) { pCombo_KeyUp(c, s); };

    // The stored layout's sort wins over the owner's.
    sortFeld_ = mSortFeld;
    sortRichtung_ = mSortRichtung;
    bool nichtGeladen = true;
    SpaltenAusdrückeSetzen(*pCombo, mStammTabelle);
    GridLayoutLaden(*pCombo, mLayout, sortFeld_, sortRichtung_, nichtGeladen);
    mSQL_ = mSQL;
    vorgabe_ = AufrufSuchVorgabe;
    nichtVorh_ = NichtVorhFlag;
    speicherfeld_ = Speicherfeld;
    // sql_ holds base query and filter but no sort. That lets a heading click reopen the same text
    // in another order.
    sql_ = NachschlageSql(mSQL, AufrufSuchVorgabe);
    öffnen(sql_);
    if (nichtGeladen)
        GridSpaltenEinrichten(mStammTabelle, rs_, *pCombo, sortFeld_, sortRichtung_, false, false);
    ComboMinuswerteRot(*pCombo, rs_);
    zeilen_ = Zeilenzahl(rs_);
    // A bound or list column is taken over only if the combo really has it; otherwise the control
    // keeps its setting.
    if (!mBoundColumn.isEmpty() && pCombo->SpaltenIndex(mBoundColumn) >= 0)
        pCombo->BoundColumn = mBoundColumn;
    if (!mListColumn.isEmpty() && pCombo->SpaltenIndex(mListColumn) >= 0) {
        pCombo->ListField = mListColumn;
        pCombo->setModelColumn(pCombo->SpaltenIndex(mListColumn));
    }
    if (!mUnsichtbarColumn.isEmpty())
        if (TDBSpalte* s = pCombo->Spalte(mUnsichtbarColumn))
            s->Visible = false;
    pCombo->SpaltenAnwenden();
    pCombo->AllowColSelect = false;
    pCombo->SetAllowColMove(false);
    pCombo->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    pCombo->SetMaxComboItems(Listenzeilen(zeilen_));
    normal_ = farbe(NormalFarbe);
    eingabe_ = farbe(EingabeFarbe);
    pCombo->SetEditBackColor(normal_);
    hilfsText_ = mHilfsText;
    layout_ = mLayout;
    stammTabelle_ = mStammTabelle;
    hervorheben_ = EingabeHervorheben;
}

// Replaces rs_ only after the new query has opened. The callers ignore the result and count rs_
// afterwards, which is then still the previous recordset if opening failed.
bool clsTDBCombo::öffnen(const QString& sql)
{
    dao::RecordsetPtr neu = NachschlagenÖffnen(SortiertesSql(sql, sortFeld_, sortRichtung_));
    if (!neu || !pCombo)
        return false;   // the combo keeps its rows
    rs_ = neu;
    // Carried across the change of data source, so that new rows neither mark the field as edited
    // nor drop a pending edit.
    const bool geändert = pCombo->DataChanged;
    pCombo->DatenQuelleSetzen(rs_);   // columns that exist are kept
    pCombo->DataChanged = geändert;
    return true;
}

void clsTDBCombo::listeNeuÖffnen()
{
    if (!pCombo || !pCombo->IsOpen())
        return;
    pCombo->Schließen();
    pCombo->Öffnen();
}

// ----- size -----------------------------------------------------------------------------------

void clsTDBCombo::breiteSetzen()
{
    if (!pCombo)
        return;
    // Listenbreite gets the widths from left to right as displayed, so the column indices are
    // sorted by display position. With Order 2, 0, 1 for columns 0, 1, 2 the sequence becomes 1,
    // 2, 0; hidden columns are then left out.
    std::vector<int> reihe;
    for (int i = 0; i < pCombo->SpaltenAnzahl(); ++i)
        reihe.push_back(i);
    std::sort(reihe.begin(), reihe.end(), [this](int a, int b) { return pCombo->Order(a) < pCombo->Order(b); });
    std::vector<double> breiten;
    for (const int i : reihe)
        if (pCombo->Columns(i).Visible)
            breiten.push_back(pCombo->Columns(i).Width);
    pCombo->SetWidthTwips(Listenbreite(breiten, maxBreite_));
}

void clsTDBCombo::theComboResize(const QFont& schrift, double mMaxControlBreite)
{
    if (!pCombo)
        return;
    // A panel of 6000 twips limits the list to 5400. The limit has to be stored before
    // breiteSetzen reads it.
    maxBreite_ = 0.9 * mMaxControlBreite;
    pCombo->lineEdit()->setFont(schrift);
    breiteSetzen();
}

void clsTDBCombo::pCombo_ColResize()
{
    if (!pCombo)
        return;
    breiteSetzen();
    pCombo->LayoutSpeichern();
    listeNeuÖffnen();
}

// ----- re-reading -----------------------------------------------------------------------------

void clsTDBCombo::theComboNeuSelektion(const QString& NeueSuchVorgabe)
{
    if (!pCombo)
        return;
    // The filter is applied to the base query mSQL_, not to the previous sql_, so a new filter
    // replaces the old one instead of narrowing it further.
    vorgabe_ = NeueSuchVorgabe;
    sql_ = NachschlageSql(mSQL_, vorgabe_);
    gespeicherterWert_ = pCombo->BoundText();
    gespeicherterText_ = pCombo->Text();
    öffnen(sql_);
    zeilen_ = Zeilenzahl(rs_);
    pCombo->SetMaxComboItems(Listenzeilen(zeilen_));
    // The text is set after the value, so the field shows what it showed before even if the new
    // filter no longer contains that row.
    if (!gespeicherterText_.isEmpty() || !gespeicherterWert_.isEmpty()) {
        const bool geändert = pCombo->DataChanged;
        pCombo->SetBoundText(gespeicherterWert_);
        pCombo->SetText(gespeicherterText_);
        pCombo->DataChanged = geändert;
    }
    pCombo->SetEditBackColor(normal_);
}

void clsTDBCombo::theComboDataRefresh(const Variant&)
{
    if (!pCombo || !rs_)
        return;
    gespeicherterWert_ = pCombo->BoundText();
    gespeicherterText_ = pCombo->Text();
    const bool geändert = pCombo->DataChanged;
    // A failed Requery is swallowed and the method goes on, so value, text and flag are written
    // back in either case.
    try {
        rs_->Requery();
        pCombo->DatenQuelleSetzen(rs_);
    } catch (const dao::Fehler&) {
    }
    zeilen_ = Zeilenzahl(rs_);
    pCombo->SetMaxComboItems(Listenzeilen(zeilen_));
    pCombo->SetBoundText(gespeicherterWert_);
    pCombo->SetText(gespeicherterText_);
    pCombo->DataChanged = geändert;
}

void clsTDBCombo::theComboNeuesSpeicherfeld(int32_t NeueFarbeNormal, int32_t NeueFarbeEingabe, const QString& mHilfsText,
                                            const QString& Speicherfeld)
{
    speicherfeld_ = Speicherfeld;
    // 0 means "keep the colour", so it cannot stand for black here. A new colour shows at the next
    // change of focus.
    if (NeueFarbeNormal != 0)
        normal_ = farbe(NeueFarbeNormal);
    if (NeueFarbeEingabe != 0)
        eingabe_ = farbe(NeueFarbeEingabe);
    if (!mHilfsText.trimmed().isEmpty())
        hilfsText_ = mHilfsText;
}

// ----- sorting and layout ---------------------------------------------------------------------

void clsTDBCombo::pCombo_HeadClick(int ColIndex)
{
    if (!pCombo || !KopfklickSortieren(*pCombo, rs_, ColIndex, sortFeld_, sortRichtung_))
        return;
    pCombo->LayoutSpeichern();
    öffnen(sql_);
    // Rows have new positions after sorting, so the choice is found again by its value. The list
    // is opened again only when there is such a value.
    if (!gespeicherterWert_.isEmpty()) {
        const bool geändert = pCombo->DataChanged;
        pCombo->SetBoundText(gespeicherterWert_);
        pCombo->DataChanged = geändert;
        QCoreApplication::processEvents();
        pCombo->Öffnen();
    }
}

void clsTDBCombo::pCombo_PostEvent(int MsgId)
{
    if (MsgId == 2 && pCombo)
        pCombo->LayoutSpeichern();
}

// ----- keys -----------------------------------------------------------------------------------

void clsTDBCombo::pCombo_KeyUp(int& KeyCode, int)
{
    if (!pCombo)
        return;
    if (pCombo->Text().trimmed().isEmpty())
        pCombo->setCurrentIndex(-1);   // deleting the text clears the chosen value
    // Key codes 114 and 116 are F3 and F5; both are consumed whatever happens in the search list.
    if (KeyCode == 114 || KeyCode == 116) {
        suchliste(KeyCode == 114);
        KeyCode = 0;
        return;
    }
    // Letters, digits and keypad digits only: Backspace or an arrow key must not bring the marker
    // back while the user is correcting the text.
    const bool buchstabeOderZiffer = (KeyCode >= 65 && KeyCode <= 90) || (KeyCode >= 48 && KeyCode <= 57) || (KeyCode >= 96 && KeyCode <= 105);
    if (!buchstabeOderZiffer || !nichtVorh_ || pCombo->Text().isEmpty() || !pCombo->LimitToList || pCombo->SelStart() < 1)
        return;
    const QString text = pCombo->Text();
    const int p = pCombo->SelStart();
    const QString anfang = text.left(p);
    // A row matches when its shown value begins with the typed characters (same letter case).
    for (const QString& wert : pCombo->ListenTexte(pCombo->ListField))
        if (wert.left(p) == anfang)
            return;
    if (text.contains(Marker))
        return;
    // Typing "Mex" when no row begins so gives "Mex <nicht vorhanden>", with the 18 characters
    // from position 3 selected. The next key typed replaces them, and the prefix is tested afresh.
    const QString neu = text + QLatin1Char(' ') + Marker;
    pCombo->SetText(neu);
    pCombo->lineEdit()->setSelection(p, int(neu.size()) - p);
}

void clsTDBCombo::suchliste(bool f3)
{
    // Filled again only for F3, so that a cancelled F3 search puts the typed text back while F5
    // leaves the field untouched.
    gespeicherterText_.clear();
    QString suchtext;
    const QString text = pCombo->Text();
    if (f3 && !text.isEmpty()) {
        if (pCombo->SelStart() >= 1)
            suchtext = text.left(pCombo->SelStart());
        gespeicherterText_ = text;
    }
    pCombo->Schließen();
    Suchlistenaufruf a;
    a.RecSet = rs_;
    a.SuchFeld = pCombo->BoundColumn.isEmpty() ? pCombo->ListField : pCombo->BoundColumn;
    a.SQLText = mSQL_;
    a.Schrift = pCombo->parentWidget() ? pCombo->parentWidget()->font() : pCombo->font();
    a.VorgabeSuchRec = suchtext.isEmpty() ? pCombo->BoundText() : QString();
    a.AufrufSuchVorgabe = vorgabe_;
    a.F3SuchText = suchtext;
    a.StammArt = stammTabelle_;
    const QByteArray marke = SuchlisteZeigen(a);
    bool gewählt = false;
    if (!marke.isEmpty() && rs_) {
        // The chosen record becomes the combo's row: found by its bound value.
        try {
            // A clone has its own current record but shares bookmarks with rs_, so the chosen
            // record is read without moving rs_.
            auto klon = rs_->Clone();
            klon->SetBookmark(marke);
            pCombo->SetBoundText(klon->Value(a.SuchFeld).toString());
            pCombo->DataChanged = true;
            gewählt = true;
        } catch (const dao::Fehler&) {
        }
    }
    if (!gewählt && !gespeicherterText_.isEmpty())
        pCombo->SetText(gespeicherterText_);
    pCombo->setFocus();
}

void clsTDBCombo::pCombo_KeyDown(int& KeyCode, int)
{
    // Down opens the list of an empty field directly.
    if (pCombo && KeyCode == 40 && !pCombo->IsOpen() && pCombo->BoundText().isEmpty()) {
        pCombo->Öffnen();
        KeyCode = 0;
    }
}

void clsTDBCombo::pCombo_KeyPress(int& KeyAscii)
{
    // While the list is open, Enter (13) is left to the combo; otherwise it is consumed and sent
    // on as Tab.
    if (!pCombo || pCombo->IsOpen() || KeyAscii != 13)
        return;
    KeyAscii = 0;
    TabSenden();
}

// ----- focus and value ------------------------------------------------------------------------

void clsTDBCombo::pCombo_GotFocus()
{
    if (!pCombo)
        return;
    if (!hilfsText_.isEmpty())
        EingabefeldHilfe(pCombo, Variant(hilfsText_));
    gespeicherterWert_ = pCombo->BoundText();
    if (hervorheben_)
        pCombo->SetEditBackColor(eingabe_);
}

void clsTDBCombo::pCombo_LostFocus()
{
    if (pCombo)
        pCombo->SetEditBackColor(normal_);
}

void clsTDBCombo::pCombo_ItemChange()
{
    if (pCombo)
        gespeicherterWert_ = pCombo->BoundText();
}

void clsTDBCombo::pCombo_NotInList()
{
    // Forgotten even without LimitToList, so that a later heading click does not bring back a
    // value the user has typed over.
    gespeicherterWert_.clear();
    if (pCombo && pCombo->LimitToList)
        pCombo->setCurrentIndex(-1);
}

void clsTDBCombo::pCombo_Close()
{
    if (pCombo)
        pCombo->update();
}

void clsTDBCombo::pCombo_MouseUp(int Button)
{
    // menüAktiv_ keeps a second right click from opening another menu while the first menu or the
    // designer is still running.
    if (Button != Qt::RightButton || menüAktiv_ || !pCombo)
        return;
    menüAktiv_ = true;
    const int wahl = TabellenFunktionenMenue(pCombo->window(), false, true, pCombo->AllowColSelect, false);
    if (wahl == 1) {
        if (Listendesigner& designer = ListendesignerAufruf())
            designer(pCombo, nullptr, layout_);
        listeNeuÖffnen();
    } else if (wahl == 2) {
        pCombo->AllowColSelect = !pCombo->AllowColSelect;
        pCombo->SetAllowColMove(pCombo->AllowColSelect);
        listeNeuÖffnen();
    }
    menüAktiv_ = false;
}
