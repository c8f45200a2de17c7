// The keys of the two grids and of the pick list, and the pick list itself.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "import/fenster/ImportKontoauszug.h"
#include "import/fenster/ImportKontoauszugIntern.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "ui/SuchlisteF5.h"

namespace {

bool editiert(const QAbstractItemView* v)
{
    return ZelleInBearbeitung(v);
}

// Left or Right on an editable cell with text enters the cell with the caret at its start or end.
bool InZelleGehen(QAbstractItemView* v, QKeyEvent* e)
{
    const QModelIndex i = v->currentIndex();
    if (editiert(v) || !i.isValid() || !(i.flags() & Qt::ItemIsEditable) || i.data(Qt::EditRole).toString().isEmpty())
        return false;
    v->edit(i);
    QLineEdit* ed = nullptr;
    for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            ed = e;  // closed editors linger hidden until they are deleted
    if (ed) {
        ed->deselect();
        ed->setCursorPosition(e->key() == Qt::Key_Left ? 0 : int(ed->text().size()));
    }
    return true;
}

// F6: the cell takes the value of the same column in the row shown above.
bool VonObenKopieren(QAbstractItemView* v)
{
    const QModelIndex i = v->currentIndex();
    if (!i.isValid() || i.row() == 0 || !(i.flags() & Qt::ItemIsEditable))
        return false;
    const QVariant oben = v->model()->index(i.row() - 1, i.column()).data(Qt::EditRole);
    v->model()->setData(i, oben, Qt::EditRole);
    return true;
}

}  // namespace

bool ImportKontoauszug::eventFilter(QObject* o, QEvent* e)
{
    if (o == TDBList1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        // The pick list acts when a key is released; the press of its keys is taken from the list.
        auto* k = static_cast<QKeyEvent*>(e);
        const bool eigene = k->key() == Qt::Key_Space || k->key() == Qt::Key_F9 || k->key() == Qt::Key_Escape;
        if (e->type() == QEvent::KeyPress)
            return eigene;
        return eigene && picklistenTaste(k);
    } else if (e->type() == QEvent::FocusIn) {
        if (o == TDBGrid1->Split(0) || o == TDBGrid1->Split(1))
            Statustext(QStringLiteral("Bearbeitung der Buchungsangaben"));
        else if (o == TDBGrid2)
            Statustext(QStringLiteral("Bearbeitung der Suchwörter"));
        else if (o == TDBList1)
            Statustext(QStringLiteral("Suchwörter markieren, hinzufügen per <F9>"));
        else if (auto* w = qobject_cast<QWidget*>(o); w && !w->toolTip().isEmpty())
            Statustext(qobject_cast<QPushButton*>(w) && (w == Command1[0] || w == Command1[1] || w == Command1[2] || w == Command1[3])
                           ? static_cast<QPushButton*>(w)->text()
                           : w->toolTip());
        if (o == StartbelegNr)
            startbelegAlt_ = StartbelegNr->text();
    } else if (e->type() == QEvent::FocusOut) {
        if (o == StartbelegNr && StartbelegNr->text() != startbelegAlt_) {
            startbelegAlt_ = StartbelegNr->text();
            BelegnummernVergeben();
        }
        if (o == TDBList1 && TDBList1->isVisible()) {
            auto* f = static_cast<QFocusEvent*>(e);
            if (f->reason() != Qt::PopupFocusReason)
                PicklisteSchließen();
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            keyPressEvent(k);
            return true;
        }
        if (o == TDBGrid1->Split(0) || o == TDBGrid1->Split(1))
            return gitterTaste(static_cast<QTableView*>(o), k);
        if (o == TDBGrid2)
            return wortlistenTaste(k);
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if ((o == TDBGrid1->Split(0)->viewport() || o == TDBGrid1->Split(1)->viewport()) && m->button() == Qt::RightButton) {
            TabellenPopup();
            return true;
        }
        if (o == TDBList1->viewport() && m->button() == Qt::LeftButton && !TDBList1->indexAt(m->position().toPoint()).isValid()) {
            // A click beside the words selects all of them, or none when some are selected.
            const int aktuell = TDBList1->currentRow();
            const bool keine = TDBList1->selectionModel()->selectedRows().isEmpty();
            TDBList1->clearSelection();
            if (keine)
                TDBList1->selectAll();
            TDBList1->setCurrentCell(aktuell, 0, QItemSelectionModel::NoUpdate);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

bool ImportKontoauszug::gitterTaste(QTableView* v, QKeyEvent* e)
{
    const int spalte = v->currentIndex().column();
    const Qt::KeyboardModifiers mod = e->modifiers();
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        return mod == Qt::NoModifier && InZelleGehen(v, e);
    case Qt::Key_Escape:
        if (editiert(v))
            return false;
        Command1[0]->click();
        return true;
    case Qt::Key_Delete:
        if (mod & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
            if (!editiert(v))
                ZeilenLöschen();
            return true;
        }
        return false;
    case Qt::Key_F6:
        if (editiert(v))
            return true;
        if (VonObenKopieren(v) && (spalte == Importtabelle::GegKto || spalte == Importtabelle::UStKto)) {
            v->edit(v->currentIndex());
            QComboBox* c = nullptr;
            for (QComboBox* k : v->viewport()->findChildren<QComboBox*>())
                if (k->isVisible())
                    c = k;
            if (c) {
                c->setFocus();
                c->showPopup();
            }
        }
        QApplication::processEvents();
        return true;
    case Qt::Key_F7:
        SuchwortauswahlZeigen(false);
        return true;
    case Qt::Key_F5:
        if (editiert(v) || (spalte != Importtabelle::Text && spalte != Importtabelle::Kosten))
            return false;
        VorlageNachschlagen(v, spalte);
        return true;
    case Qt::Key_F4:
        if (!editiert(v) && (spalte == Importtabelle::GegKto || spalte == Importtabelle::UStKto)) {
            v->edit(v->currentIndex());
            if (auto* c = v->viewport()->findChild<QComboBox*>())
                c->showPopup();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void ImportKontoauszug::VorlageNachschlagen(QTableView* v, int spalte)
{
    // F5 in "Text": a booking template gives text and accounts; in "Kosten": a cost centre.
    Mandantstatus& m = OffenerMandant();
    const int z = v->currentIndex().row() + 1;
    if (!m.MandantDatenbank || z < 1)
        return;
    const bool text = spalte == Importtabelle::Text;
    const QString sql = text ? QStringLiteral("SELECT * FROM Buchungsvorlagen ") : QStringLiteral("SELECT * FROM Kostenstellen");
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset);
        const QByteArray marke = SuchlisteF5::Zeigen(
            this, rs, text ? QStringLiteral("Nr") : QStringLiteral("Kostenstelle"), sql, font(),
            text ? Variant() : Variant(tabelle_.Zellentext(z, spalte)), QString(), QString(),
            text ? QStringLiteral("Buchungstext") : QString(), text ? 3 : 5);
        if (!marke.isEmpty()) {
            rs->SetBookmark(marke);
            auto übernehmen = [&](const char* feld, int ziel) {
                const QString wert = rs->Value(QString::fromUtf8(feld)).toString();
                if (!wert.isEmpty())
                    tabelle_.Setzen(z, ziel, wert);
            };
            if (text) {
                übernehmen("Buchungstext", Importtabelle::Text);
                übernehmen("Gegenkonto", Importtabelle::GegKto);
                übernehmen("UStKonto", Importtabelle::UStKto);
            } else {
                übernehmen("Kostenstelle", Importtabelle::Kosten);
            }
            TabelleGeändert = true;
            modell_->Neu();
            v->setCurrentIndex(modell_->index(z - 1, spalte));
        }
        rs->Close();
    } catch (const dao::Fehler& f) {
        MsgBox(dao::Fehlerzeilen(f), vbExclamation, windowTitle());
    }
    v->setFocus();
}

bool ImportKontoauszug::wortlistenTaste(QKeyEvent* e)
{
    QTableView* v = TDBGrid2;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        return e->modifiers() == Qt::NoModifier && InZelleGehen(v, e);
    case Qt::Key_Escape:
        if (editiert(v))
            return false;
        Command1[0]->click();
        return true;
    case Qt::Key_Delete:
        if (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
            // Only the current rule, whatever else is selected; not the new row at the end.
            const int z = v->currentIndex().row() + 1;
            if (!editiert(v) && z >= 1 && z <= wortliste_.Anzahl()) {
                wortliste_.Entfernen(z);
                wortmodell_->Neu();
                v->setCurrentIndex(wortmodell_->index(std::min(z - 1, wortliste_.Anzahl()), 0));
            }
            return true;
        }
        return false;
    case Qt::Key_F6:
        if (!editiert(v))
            VonObenKopieren(v);
        QApplication::processEvents();
        return true;
    default:
        return false;
    }
}

bool ImportKontoauszug::picklistenTaste(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Space: {
        const int r = TDBList1->currentRow();
        if (r < 0)
            return true;
        const bool markiert = TDBList1->selectionModel()->isRowSelected(r, {});
        TDBList1->selectionModel()->select(TDBList1->model()->index(r, 0),
                                           (markiert ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) |
                                               QItemSelectionModel::Rows);
        return true;
    }
    case Qt::Key_F9:
        SuchwörterÜbernehmen();
        TDBGrid1->Split(0)->setFocus();
        PicklisteSchließen();
        wortmodell_->Neu();
        TDBGrid2->setCurrentIndex(wortmodell_->index(std::max(0, wortlisteZeile_ - 1), 1));
        TDBGrid2->scrollTo(TDBGrid2->currentIndex(), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        TDBGrid1->Split(0)->setFocus();
        return true;
    case Qt::Key_Escape:
        TDBGrid1->Split(0)->setFocus();
        PicklisteSchließen();
        return true;
    default:
        return false;
    }
}

void ImportKontoauszug::SuchwortauswahlZeigen(bool ausSchaltfläche)
{
    if (tabelle_.Zeilenanzahl() == 0)
        return;
    QTableView* v = TDBGrid1->Split(0);
    if (editiert(v))
        v->setFocus();
    const int zeile = std::max(0, v->currentIndex().row()) + 1;
    wortlisteZeile_ = 0;
    const QString konten = Kontentext(tabelle_, zeile);
    const QString text = SuchwortauswahlText(Importformat->currentIndex(), tabelle_, zeile, spalten_);
    if (C1Tab1->currentIndex() != 1)
        C1Tab1->setCurrentIndex(1);
    QApplication::processEvents();
    wortlistePosition_ = TDBGrid2->currentIndex().row() + 1;
    if (ausSchaltfläche)
        wortlisteZeile_ = wortlistePosition_;
    if (wortlisteZeile_ < 1) {
        wortlisteZeile_ = wortliste_.Anzahl() + 1;
        for (int r = 1; r <= wortliste_.Anzahl(); ++r)
            if (wortliste_.Regel(r).Konten.compare(konten, Qt::CaseInsensitive) == 0) {
                wortlisteZeile_ = r;
                break;
            }
    }
    TDBGrid2->setCurrentIndex(wortmodell_->index(wortlisteZeile_ - 1, 1));
    TDBGrid2->scrollTo(TDBGrid2->currentIndex());
    // Over the word-list grid, half as tall again.
    const QRect g = TDBGrid2->geometry();
    TDBList1->setGeometry(g.left(), g.top(), g.width(), std::min(int(g.height() * 1.5), TDBList1->parentWidget()->height() - g.top()));
    TDBList1->clearContents();
    const QStringList wörter = Suchwortauswahl(text);
    TDBList1->setRowCount(int(wörter.size()));
    for (int r = 0; r < wörter.size(); ++r) {
        TDBList1->setItem(r, 0, new QTableWidgetItem(konten));
        TDBList1->setItem(r, 1, new QTableWidgetItem(wörter[r]));
    }
    TDBList1->clearSelection();
    TDBList1->resizeColumnToContents(0);
    TDBList1->horizontalHeader()->setStretchLastSection(true);
    TDBList1->show();
    TDBList1->raise();
    Command1[2]->setEnabled(false);
    Command1[3]->setEnabled(false);
    if (TDBList1->rowCount() > 0)
        TDBList1->setCurrentCell(0, 1, QItemSelectionModel::NoUpdate);
    TDBList1->setFocus();
}

void ImportKontoauszug::SuchwörterÜbernehmen()
{
    const QModelIndexList zeilen = TDBList1->selectionModel()->selectedRows();
    if (zeilen.isEmpty() || TDBList1->rowCount() == 0)
        return;
    QStringList wörter;
    for (const QModelIndex& i : zeilen)
        wörter.append(TDBList1->item(i.row(), 1)->text());
    const QString konten = TDBList1->item(0, 0)->text().trimmed();
    wortlisteZeile_ = wortliste_.SuchwörterÜbernehmen(wortlisteZeile_, konten, wörter);
    wortmodell_->Neu();
}

void ImportKontoauszug::PicklisteSchließen()
{
    if (!TDBList1->isVisible())
        return;
    TDBList1->hide();
    if (wortlistePosition_ >= 1)
        TDBGrid2->setCurrentIndex(wortmodell_->index(wortlistePosition_ - 1, TDBGrid2->currentIndex().column() < 0 ? 0 : TDBGrid2->currentIndex().column()));
    Command1[2]->setEnabled(true);
    Command1[3]->setEnabled(true);
}
