// The row edit of a grid over an array: typed cells wait in the row's buffer until the row is
// left or written, the new row after the last one, and the deletion of rows.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Programm.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Klickabwehr.h"
#include "platform/controls/Seitenwahl.h"
#include "platform/controls/TDBGridIntern.h"
#include "platform/controls/Zellenabwehr.h"
#include "platform/ui/Loeschaufschub.h"
#include "platform/ui/Meldungen.h"

namespace {

// The open editor of a cell (the delegate's line edit), if any.
QLineEdit* Zelleneditor(const TDBGrid& g, const QModelIndex& index)
{
    return index.isValid() ? qobject_cast<QLineEdit*>(g.indexWidget(index)) : nullptr;
}

int Spaltenbreite(const TDBGrid& g, const ArrayObjekt* a)
{
    return std::max(g.SpaltenAnzahl(), a ? a->Count(2) : 0);
}

// Whether the array's row (from 0) holds these values, compared cell by cell.
bool Zeilengleich(const ArrayObjekt& a, long zeile, const std::vector<Variant>& werte)
{
    if (int(werte.size()) != a.Count(2))
        return false;
    const int z = a.LowerBound(1) + int(zeile);
    for (int s = 0; s < a.Count(2); ++s)
        if (!(a.Value(z, a.LowerBound(2) + s) == werte[size_t(s)]))
            return false;
    return true;
}

// The columns Tab stops at, in display order: in a grid whose cells are edited the shown columns
// that take the focus and are not locked, in any other the shown columns that take the focus.
std::vector<int> Tabspalten(const TDBGrid& g)
{
    const bool bearbeitbar = g.ZellenBearbeitbar();
    std::vector<int> spalten;
    for (int c = 0; c < g.SpaltenAnzahl(); ++c)
        if (g.Columns(c).Visible && g.Columns(c).AllowFocus && !(bearbeitbar && g.Columns(c).Locked))
            spalten.push_back(c);
    std::sort(spalten.begin(), spalten.end(), [&g](int a, int b) { return g.Order(a) < g.Order(b); });
    return spalten;
}

// A cell Tab stops at: one that can be typed into, in a grid whose cells are edited.
bool Tabstopp(const TDBGrid& g, long zeile, int spalte)
{
    return !g.ZellenBearbeitbar() || !g.ZelleGesperrt || !g.ZelleGesperrt(zeile, spalte);
}

}  // namespace

Tabzelle Tabziel(const TDBGrid& g, bool rückwärts)
{
    const QModelIndex aktuell = g.currentIndex();
    const std::vector<int> spalten = Tabspalten(g);
    if (!aktuell.isValid() || spalten.empty())
        return {};
    // An untouched new row has no row beyond it; the new row typed into gets one: writing it makes
    // the next new row.
    long zeilen = g.model()->rowCount();
    if (g.AddNewMode() == 2 && aktuell.row() == zeilen - 1)
        ++zeilen;
    const int ort = g.Order(aktuell.column());
    // The stops past the current column in this row, then those of each row beyond.
    std::vector<int> reihe;
    for (int c : spalten)
        if (rückwärts ? g.Order(c) < ort : g.Order(c) > ort)
            reihe.push_back(c);
    for (long zeile = aktuell.row(); zeile >= 0 && zeile < zeilen; zeile += rückwärts ? -1 : 1) {
        if (rückwärts)
            std::reverse(reihe.begin(), reihe.end());
        if (zeile >= g.model()->rowCount() || !g.isRowHidden(int(zeile)))
            for (int c : reihe)
                if (Tabstopp(g, zeile, c))
                    return {zeile, c};
        reihe = spalten;
    }
    return {};
}

Tabzelle ErsteTabzelle(const TDBGrid& g)
{
    const std::vector<int> spalten = Tabspalten(g);
    for (long zeile = 0; zeile < g.model()->rowCount() && !spalten.empty(); ++zeile) {
        if (g.isRowHidden(int(zeile)))
            continue;
        for (int c : spalten)
            if (Tabstopp(g, zeile, c))
                return {zeile, c};
    }
    return {};
}

bool AmZeilenrand(const TDBGrid& g, bool rückwärts)
{
    const Tabzelle ziel = Tabziel(g, rückwärts);
    return ziel.zeile >= 0 && ziel.zeile != g.currentIndex().row();
}

bool AmGridende(const TDBGrid& g, bool rückwärts)
{
    if (!g.currentIndex().isValid() || g.model()->rowCount() == 0)
        return true;
    return Tabziel(g, rückwärts).zeile < 0;
}

bool TabZeilenwechsel(TDBGrid& g, bool rückwärts)
{
    const Tabzelle ziel = Tabziel(g, rückwärts);
    if (ziel.zeile < 0 || ziel.zeile == g.currentIndex().row())
        return false;
    if (!g.Update())
        return true;
    if (ziel.zeile < g.model()->rowCount())
        g.setCurrentIndex(g.model()->index(int(ziel.zeile), ziel.spalte));
    return true;
}

int16_t TDBGrid::AddNewMode() const
{
    if (!array_ || !AllowAddNew)
        return 0;
    const long neu = modell_->arrayZeilen();
    if (puffer_ && puffer_->zeile == neu)
        return 2;
    return Row() == neu ? 1 : 0;
}

bool TDBGrid::DataChanged() const
{
    return puffer_.has_value();
}

bool TDBGrid::ZelleGeändert(int spalte) const
{
    return puffer_ && spalte >= 0 && size_t(spalte) < puffer_->geändert.size() && puffer_->geändert[size_t(spalte)];
}

long TDBGrid::PufferZeile() const
{
    return puffer_ ? puffer_->zeile : -1;
}

Variant TDBGrid::PufferWert(int spalte) const
{
    const long z = puffer_ ? puffer_->zeile : Row();
    return z < 0 ? Variant() : modell_->wert(z, spalte);
}

void TDBGrid::PufferWertSetzen(int spalte, const Variant& wert)
{
    const long z = puffer_ ? puffer_->zeile : Row();
    if (!array_ || z < 0 || spalte < 0)
        return;
    if (!puffer_)
        puffer_ = pufferAnlegen(z);
    if (size_t(spalte) >= puffer_->werte.size())
        return;
    puffer_->werte[size_t(spalte)] = wert;
    puffer_->geändert[size_t(spalte)] = true;
    emit modell_->dataChanged(modell_->index(int(z), 0), modell_->index(int(z), std::max(0, SpaltenAnzahl() - 1)));
}

TDBGrid::Puffer TDBGrid::pufferAnlegen(long zeile) const
{
    Puffer p;
    p.zeile = zeile;
    const int n = Spaltenbreite(*this, array_);
    for (int s = 0; s < n; ++s)
        p.werte.push_back(modell_->wert(zeile, s));
    p.geändert.assign(size_t(n), false);
    p.satz = satzbezug(zeile);
    return p;
}

std::vector<Variant> TDBGrid::arrayZeile(long zeile) const
{
    std::vector<Variant> werte;
    if (!array_ || zeile < 0 || zeile >= array_->Count(1))
        return werte;
    for (int s = 0; s < array_->Count(2); ++s)
        werte.push_back(array_->Value(array_->LowerBound(1) + int(zeile), array_->LowerBound(2) + s));
    return werte;
}

std::vector<Variant> TDBGrid::satzwerte(long zeile) const
{
    if (array_)
        return arrayZeile(zeile);
    std::vector<Variant> werte;
    if (zeile < 0 || zeile >= modell_->rowCount())
        return werte;
    for (int s = 0; s < SpaltenAnzahl(); ++s)
        werte.push_back(modell_->wert(zeile, s));
    return werte;
}

TDBGrid::Satzbezug TDBGrid::satzbezug(long zeile) const
{
    Satzbezug s;
    s.zeile = zeile;
    if (zeile < 0)
        return s;
    if (!array_) {
        if (zeile < modell_->rowCount()) {
            s.marke = modell_->marke(zeile);
            s.werte = satzwerte(zeile);
        }
        return s;
    }
    s.neu = zeile >= modell_->arrayZeilen();
    if (s.neu)
        return s;
    const int unten = array_->LowerBound(1), anzahl = array_->Count(1);
    s.kennung = array_->Zeilenkennung(unten + int(zeile));
    s.werte = arrayZeile(zeile);
    // A few other rows tell later whether the array kept its rows or was built anew.
    for (long r : {0L, zeile - 1, zeile + 1, long(anzahl) - 1})
        if (r >= 0 && r < anzahl && r != zeile)
            s.andere.push_back(array_->Zeilenkennung(unten + int(r)));
    for (long r = 0; r < anzahl && s.gleiche < 2; ++r)
        if (Zeilengleich(*array_, r, s.werte))
            ++s.gleiche;
    return s;
}

long TDBGrid::satzWiederfinden(const Satzbezug& satz, Verbleib& verbleib) const
{
    verbleib = Verbleib::Fort;
    if (satz.zeile < 0)
        return -1;
    if (!array_) {
        // A record of the recordset by its bookmark; one deleted meanwhile stays as a hole.
        const long z = satz.marke.isEmpty() ? -1 : modell_->zeileVon(satz.marke);
        if (z < 0 || z >= modell_->rowCount() || modell_->gelöscht(z))
            return -1;
        verbleib = satzwerte(z) == satz.werte ? Verbleib::Da : Verbleib::Anders;
        return z;
    }
    if (satz.neu) {
        if (!AllowAddNew)
            return -1;
        verbleib = Verbleib::Da;
        return modell_->arrayZeilen();
    }
    const int unten = array_->LowerBound(1);
    long zeile = -1;
    if (const int z = array_->ZeileVonKennung(satz.kennung); z >= unten) {
        zeile = z - unten;
    } else {
        // Its identity is gone. Where other rows kept theirs, the record was removed; an array built
        // anew is searched by the values, and only a record that was and is the one of its values
        // is taken for it (of two equal rows nobody can tell which one is left).
        const bool gehalten = std::any_of(satz.andere.begin(), satz.andere.end(),
                                          [this, unten](uint64_t k) { return array_->ZeileVonKennung(k) >= unten; });
        if (gehalten)
            return -1;
        int gleiche = 0;
        for (long r = 0; r < array_->Count(1); ++r)
            if (Zeilengleich(*array_, r, satz.werte)) {
                ++gleiche;
                zeile = r;
            }
        if (gleiche == 0)
            return -1;
        if (gleiche > 1 || satz.gleiche > 1) {
            verbleib = Verbleib::Unklar;
            return -1;
        }
    }
    verbleib = arrayZeile(zeile) == satz.werte ? Verbleib::Da : Verbleib::Anders;
    return zeile;
}

QString TDBGrid::spaltenname(int spalte) const
{
    if (spalte < 0 || spalte >= SpaltenAnzahl())
        return {};
    const QString name = Columns(spalte).Kopftext().simplified();
    if (!name.isEmpty())
        return name;
    return Columns(spalte).DataField.isEmpty() ? QStringLiteral("Spalte %1").arg(spalte + 1) : Columns(spalte).DataField;
}

void TDBGrid::satzverbleibMelden(Verbleib verbleib, const QStringList& eingaben, const QStringList& geändert)
{
    QString text;
    const QString eingabe = eingaben.join(QStringLiteral("\r"));
    switch (verbleib) {
    case Verbleib::Da:
        return;
    case Verbleib::Anders:
        text = QStringLiteral("Die Zeile, die Sie bearbeiten, wurde inzwischen geändert!\r\rGeändert: ") + geändert.join(QStringLiteral(", "))
               + (eingabe.isEmpty() ? QString() : QStringLiteral("\r\rIhre Eingabe bleibt in der Zeile erhalten:\r") + eingabe)
               + QStringLiteral("\r\rBitte prüfen Sie die Zeile, bevor Sie sie verlassen.");
        break;
    case Verbleib::Fort:
    case Verbleib::Unklar:
        text = (verbleib == Verbleib::Fort ? QStringLiteral("Die Zeile, die Sie bearbeiten, ist nicht mehr vorhanden!")
                                           : QStringLiteral("Die Zeile, die Sie bearbeiten, ist nicht mehr eindeutig zu finden!"))
               + QStringLiteral("\r\rIhre Eingabe wurde in keine andere Zeile übernommen:\r") + eingabe
               + QStringLiteral("\r\rBitte geben Sie die Werte in der richtigen Zeile erneut ein.");
        break;
    }
    const LöschenAufschieben aufschub(this);
    MsgBox(text, vbOKOnly | vbExclamation, Programmtitel());
}

bool TDBGrid::zellePuffern(long zeile, int spalte, const QString&, Variant wert)
{
    if (!array_ || zeile < 0)
        return false;
    if (puffer_ && puffer_->zeile != zeile && !Update())
        return false;
    // The handler sees the row as it stands, with the typed text as the new value.
    const Puffer vorher = puffer_.value_or(Puffer{});
    const bool warNeu = !puffer_;
    if (warNeu)
        puffer_ = pufferAnlegen(zeile);
    bool cancel = false;
    // The window's check may refuse with a message of its own: a click that took the cell goes no
    // further then either.
    const Klickabwehr klick(this);
    QPointer<TDBGrid> selbst(this);
    if (BeforeColUpdate)
        BeforeColUpdate(spalte, wert, cancel);
    if (!selbst)
        return false;
    if (cancel) {
        klick.Abwehren();
        if (warNeu)
            puffer_.reset();
        else
            puffer_ = vorher;
        // The user stays in the cell with what was typed: the open editor is kept.
        editorAbgelehnt(zeile, spalte);
        return false;
    }
    if (puffer_ && size_t(spalte) < puffer_->werte.size()) {
        puffer_->werte[size_t(spalte)] = wert;
        puffer_->geändert[size_t(spalte)] = true;
    }
    emit modell_->dataChanged(modell_->index(int(zeile), 0), modell_->index(int(zeile), std::max(0, SpaltenAnzahl() - 1)));
    return true;
}

bool TDBGrid::Update()
{
    if (!array_ || pufferSchreibt_)
        return true;
    // An open editor is taken first: its cell belongs to the row (the first cell typed into a row
    // starts the row's edit only now).
    // A cell its check refuses keeps its editor, and the row is not written.
    if (Zeilenpuffer && state() == QAbstractItemView::EditingState && !zelleWirdGesetzt_)
        if (QLineEdit* e = Zelleneditor(*this, currentIndex()); e && !offeneZelleNehmen(e))
            return false;
    if (!puffer_)
        return true;
    bool cancel = false;
    pufferSchreibt_ = true;
    if (BeforeUpdate)
        BeforeUpdate(cancel);
    if (cancel) {
        pufferSchreibt_ = false;
        return false;
    }
    const Puffer p = *puffer_;
    puffer_.reset();
    // The row goes to its record, wherever that stands now (an array changed without a re-bind),
    // the new row after the last one; never into another record, and never as a new one.
    const bool angefügt = p.satz.neu;
    int z = array_->LowerBound(1) + int(p.zeile);
    if (angefügt) {
        z = array_->AppendRow();
    } else if (array_->Zeilenkennung(z) != p.satz.kennung) {
        Verbleib verbleib = Verbleib::Fort;
        const long jetzt = satzWiederfinden(p.satz, verbleib);
        if (jetzt < 0) {
            pufferSchreibt_ = false;
            QStringList eingaben;
            for (int s = 0; s < SpaltenAnzahl() && size_t(s) < p.werte.size(); ++s)
                if (p.geändert[size_t(s)] && Columns(s).Visible)
                    eingaben << spaltenname(s) + QStringLiteral(": ") + SpaltenText(Columns(s), p.werte[size_t(s)]);
            viewport()->update();
            satzverbleibMelden(verbleib, eingaben, {});
            return true;
        }
        z = array_->LowerBound(1) + int(jetzt);
    }
    // A record takes the cells typed (or set) in this edit; its other values stay as the array now
    // holds them. The new row takes them all.
    for (int s = 0; s < array_->Count(2) && size_t(s) < p.werte.size(); ++s)
        if (angefügt || p.geändert[size_t(s)])
            array_->SetValue(z, array_->LowerBound(2) + s, p.werte[size_t(s)]);
    if (angefügt && AllowAddNew)
        modell_->zeileAngefügt(modell_->arrayZeilen());
    const long geschrieben = z - array_->LowerBound(1);
    emit modell_->dataChanged(modell_->index(int(geschrieben), 0), modell_->index(int(geschrieben), std::max(0, SpaltenAnzahl() - 1)));
    pufferSchreibt_ = false;
    if (AfterUpdate)
        AfterUpdate();
    return true;
}

void TDBGrid::editorVorNeuaufbauLösen()
{
    if (!zelleWirdGesetzt_ || gesetzteZelle_.first < 0 || !modell_)
        return;
    QWidget* editor = indexWidget(modell_->index(int(gesetzteZelle_.first), gesetzteZelle_.second));
    if (!editor)
        return;
    // The cell's value is being taken right now: the editor goes without being taken again, and
    // its own commit, when it ends, finds it gone.
    zelleAbgelehnt_ = false;
    gelösterEditor_ = editor;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TDBGrid::commitData(QWidget* editor)
{
    if (editor && editor == gelösterEditor_)
        return;
    // A key that leaves a cell may take it twice (as its editor loses the focus, then as the
    // cursor moves): a text refused once in this action stays refused without a second message.
    static const char* const abgelehnt = "qzAbgelehnterText";
    auto* l = qobject_cast<QLineEdit*>(editor);
    if (l && l->property(abgelehnt).isValid() && l->property(abgelehnt).toString() == l->text()) {
        zelleAbgelehnt_ = true;
        return;
    }
    QPointer<TDBGrid> selbst(this);
    QPointer<QLineEdit> zeile(l);
    QTableView::commitData(editor);
    if (selbst && zeile && zelleAbgelehnt_) {
        zeile->setProperty(abgelehnt, zeile->text());
        // The next event is the user's next action.
        QMetaObject::invokeMethod(zeile, [zeile] { zeile->setProperty(abgelehnt, QVariant()); }, Qt::QueuedConnection);
    }
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor let go while its cell re-bound the grid: the handler has placed the grid already.
    if (editor && editor == gelösterEditor_) {
        gelösterEditor_.clear();
        return;
    }
    if (std::exchange(zelleAbgelehnt_, false)) {
        if (auto* l = qobject_cast<QLineEdit*>(editor))
            AbgelehntMarkieren(l);
        return;
    }
    // Tab past the row's last cell: the cell is taken, and the window saves the row.
    if (hint == QAbstractItemDelegate::EditNextItem && amZeilenende()) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        Zeilenende();
        return;
    }
    // Tab goes from cell to cell with TabAction 2, and so does Enter whatever TabAction says.
    const bool zellenweise = TabAction == 2 || EnterZellenweise();
    if ((hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) && !zellenweise) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        tabTaste(hint == QAbstractItemDelegate::EditPreviousItem, true);
        return;
    }
    // Tab past the last cell of a row goes on into the next row, never round to the top; past the
    // grid's last cell it goes on to the next control.
    const bool rückwärts = hint == QAbstractItemDelegate::EditPreviousItem;
    if ((hint == QAbstractItemDelegate::EditNextItem || rückwärts) && zellenweise && AmGridende(*this, rückwärts)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QAbstractScrollArea::focusNextPrevChild(!rückwärts);
        return;
    }
    if ((hint == QAbstractItemDelegate::EditNextItem || rückwärts) && zellenweise && AmZeilenrand(*this, rückwärts)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        TabZeilenwechsel(*this, rückwärts);
        if (currentIndex().isValid() && ZelleTippbar(Row(), currentIndex().column()))
            edit(currentIndex());
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void TDBGrid::CancelUpdate()
{
    zelleAbgelehnt_ = false;
    if (!puffer_) {
        // A cell being typed in a row not yet in edit goes too, untaken (not one being taken now).
        if (state() == QAbstractItemView::EditingState && !zelleWirdGesetzt_ && !pufferSchreibt_)
            if (QLineEdit* e = Zelleneditor(*this, currentIndex()))
                QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
        return;
    }
    const long z = puffer_->zeile;
    puffer_.reset();
    if (state() == QAbstractItemView::EditingState)
        if (QLineEdit* e = Zelleneditor(*this, currentIndex()))
            closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    emit modell_->dataChanged(modell_->index(int(z), 0), modell_->index(int(z), std::max(0, SpaltenAnzahl() - 1)));
}

bool TDBGrid::pufferZeileVerlassen(const QModelIndex& aktuell, const QModelIndex& vorher)
{
    // Only leaving the row in edit writes it (moving back into it, as after a refusal, does not).
    if (!puffer_ || pufferSchreibt_ || !vorher.isValid() || vorher.row() != puffer_->zeile
        || (aktuell.isValid() && aktuell.row() == vorher.row()))
        return false;
    const int zeile = vorher.row(), spalte = vorher.column();
    QPointer<TDBGrid> selbst(this);
    if (Update() || !selbst)
        return false;
    // Refused: the row in edit stays current, in the cell that was left.
    zelleWiederSetzen(zeile, spalte);
    return true;
}

bool TDBGrid::pufferTaste(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && puffer_ && state() != QAbstractItemView::EditingState) {
        CancelUpdate();
        e->accept();
        return true;
    }
    // Down (Page Down) on the new row with what was typed writes it and moves to the next new row,
    // also from a cell being edited (its text belongs to the row). A cell refused keeps the row,
    // its editor, the text and the focus, with its message.
    if ((e->key() == Qt::Key_Down || e->key() == Qt::Key_PageDown) && e->modifiers() == Qt::NoModifier && array_ && AllowAddNew
        && Row() == modell_->arrayZeilen()) {
        if (state() == QAbstractItemView::EditingState)
            if (QLineEdit* editor = Zelleneditor(*this, currentIndex())) {
                if (!offeneZelleNehmen(editor)) {
                    e->accept();
                    return true;
                }
                QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        if (AddNewMode() == 2) {
            const long z = Row();
            if (Update())
                SetRow(z + 1);
            e->accept();
            return true;
        }
    }
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && AllowDelete && array_
        && state() != QAbstractItemView::EditingState) {
        ZeilenLöschen();
        e->accept();
        return true;
    }
    return false;
}

bool TDBGrid::offeneZelleNehmen(QLineEdit* editor)
{
    commitData(editor);
    if (!std::exchange(zelleAbgelehnt_, false))
        return true;
    AbgelehntMarkieren(editor);
    return false;
}

void TDBGrid::editorAbgelehnt(long zeile, int spalte)
{
    if (state() == QAbstractItemView::EditingState && zeile >= 0 && Zelleneditor(*this, modell_->index(int(zeile), spalte)))
        zelleAbgelehnt_ = true;
}

void TDBGrid::ZelleAblehnen(int spalte, const QString& text, bool datum)
{
    // The box takes the focus from the editor, whose commit on leaving comes back here: no second
    // box, and the editor stays.
    // A grid hidden with its window (its editor taken as the focus leaves a window that closes)
    // says nothing; one on a page the user turned away from gives its message, and the page comes
    // back with the cell, so that the user sees what is refused.
    QPointer<QWidget> seite = isVisible() ? nullptr : VerlasseneSeite(this);
    const bool verborgen = !isVisible() && !seite && window()->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!ablehnungMeldet_ && gemeldeteEingabe_ != text && !verborgen) {
        ablehnungMeldet_ = true;
        gemeldeteEingabe_ = text;
        QString name = spalte >= 0 && spalte < SpaltenAnzahl() ? Columns(spalte).Kopftext() : QString();
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QPointer<TDBGrid> selbst(this);
        const Klickabwehr klick(this);
        {
            // A window closed while the box is up goes only once the box is answered and the
            // cell's taking has ended: the grid and its editor (which the close releases) are
            // still there for it.
            const LöschenAufschieben aufschub(this);
            MsgBox(EingabefehlerText(datum, name.simplified(), text), vbOKOnly, Programmtitel());
        }
        if (!selbst)
            return;
        ablehnungMeldet_ = false;
        klick.Abwehren();
        // The next event is the user's next action.
        QMetaObject::invokeMethod(this, [this] { gemeldeteEingabe_ = QString(); }, Qt::QueuedConnection);
    }
    // Set after the box: a commit while it was open has used up its own mark already.
    editorAbgelehnt(zelleWirdGesetzt_ && gesetzteZelle_.second == spalte ? gesetzteZelle_.first : long(currentIndex().row()), spalte);
    if (seite)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible())
                    return;
                SeitenZeigen(this);
                if (QLineEdit* e = Zelleneditor(*this, currentIndex()); e && e->isVisible()) {
                    e->setFocus();
                    e->selectAll();
                }
            },
            Qt::QueuedConnection);
}

bool TDBGrid::EingabeAbschließen()
{
    return ZelleNehmen() && (!Zeilenpuffer || !puffer_ || Update());
}

bool TDBGrid::ZelleNehmen()
{
    if (state() == QAbstractItemView::EditingState && !zelleWirdGesetzt_) {
        if (QLineEdit* e = Zelleneditor(*this, currentIndex())) {
            if (!offeneZelleNehmen(e))
                return false;
            const bool hatteFokus = e->hasFocus();
            QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
            if (hatteFokus)
                setFocus(Qt::OtherFocusReason);
        }
    }
    return true;
}

bool TDBGrid::EingabeOffen() const
{
    if (puffer_)
        return true;
    // An editor only opened, with nothing typed into it, holds no input.
    const QLineEdit* e = state() == QAbstractItemView::EditingState ? Zelleneditor(*this, currentIndex()) : nullptr;
    return e && (e->isModified() || e->property(GridZellenDelegat::Anfangstext).toString() != e->text());
}

bool TDBGrid::EditActive() const
{
    return state() == QAbstractItemView::EditingState;
}

void TDBGrid::SetEditActive(bool an, int selStart)
{
    if (!an) {
        zelleAbgelehnt_ = false;
        if (QLineEdit* e = Zelleneditor(*this, currentIndex()))
            closeEditor(e, QAbstractItemDelegate::NoHint);
        return;
    }
    if (!currentIndex().isValid())
        return;
    // A cell that opened as it became current keeps its editor.
    if (!Zelleneditor(*this, currentIndex()))
        edit(currentIndex());
    if (QLineEdit* l = Zelleneditor(*this, currentIndex())) {
        if (selStart < 0) {
            l->selectAll();
        } else {
            l->deselect();
            l->setCursorPosition(std::min(selStart, int(l->text().size())));
        }
    }
}

int TDBGrid::SelStart() const
{
    if (QLineEdit* l = Zelleneditor(*this, currentIndex()))
        return l->cursorPosition();
    return 0;
}

bool TDBGrid::ZeilenLöschen()
{
    if (!array_)
        return false;
    std::vector<int> zeilen;
    for (const QByteArray& m : markiert_) {
        const long z = modell_->zeileVon(m);
        if (z >= 0)
            zeilen.push_back(int(z));
    }
    if (zeilen.empty() && Row() >= 0 && Row() < modell_->arrayZeilen())
        zeilen.push_back(int(Row()));
    if (zeilen.empty())
        return false;
    puffer_.reset();
    std::sort(zeilen.begin(), zeilen.end());
    zeilen.erase(std::unique(zeilen.begin(), zeilen.end()), zeilen.end());
    const long aktuell = Row();
    for (auto it = zeilen.rbegin(); it != zeilen.rend(); ++it)
        array_->DeleteRows(array_->LowerBound(1) + *it);
    SelBookmarksClear();
    const int spalte = std::max(0, Col());
    modell_->zeilenGeändert();
    // The current row moves on to the row after the deleted one, or to the first row at the end.
    long neu = aktuell - long(std::count_if(zeilen.begin(), zeilen.end(), [&](int z) { return z < aktuell; }));
    if (neu >= modell_->arrayZeilen())
        neu = 0;
    if (modell_->rowCount() > 0)
        setCurrentIndex(modell_->index(int(std::clamp(neu, 0L, long(modell_->rowCount() - 1))), spalte));
    if (AfterDelete)
        AfterDelete();
    return true;
}
