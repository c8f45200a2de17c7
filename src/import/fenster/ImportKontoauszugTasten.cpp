// The keys of the two grids and of the pick list, and the pick list itself.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "import/fenster/ImportKontoauszug.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "ui/SuchlisteF5.h"
#include "ui/clsTDBDropDown.h"

namespace {

// The pick list's rows in two columns: the line's accounts text in a column as wide as the list's
// property "Kontenbreite", then the word.
class Picklistenspalten : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString wort = o.text;
        o.text.clear();
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const int breite = w ? w->property("Kontenbreite").toInt() : 0;
        const QRect r = o.rect.adjusted(4, 0, -4, 0);
        p->save();
        p->setPen(o.palette.color((o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(QRect(r.left(), r.top(), breite, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(ImportKontoauszug::PicklistenKonten).toString());
        p->drawText(r.adjusted(breite + 12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, wort);
        p->restore();
    }
};

// F6: the cell takes the value of the same column in the row displayed above, as its text.
bool VonObenKopieren(TDBGrid* g)
{
    const int spalte = g->Col();
    const long oben = g->ZeileDarueber();
    if (spalte < 0 || oben < 0 || !g->AllowUpdate || g->Columns(spalte).Locked)
        return false;
    const Variant w = g->CellValue(spalte, oben);
    const QString text = w.isNullOrEmpty() ? QString() : w.isDate() ? w.toDate().toGerman() : w.toString();
    return g->model()->setData(g->currentIndex(), text, Qt::EditRole);
}

}  // namespace

bool ImportKontoauszug::eventFilter(QObject* o, QEvent* e)
{
    // A value refused in a cell keeps the layout chosen: the click that would open the list of
    // layouts has told the user already (its press took the cell), and the list stays shut.
    if (o == Importformat && e->type() == QEvent::MouseButtonPress && fensterAktiv_ && !BearbeitungAbschließen())
        return true;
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
            TDBList1->setCurrentRow(aktuell, QItemSelectionModel::NoUpdate);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void ImportKontoauszug::gitterTaste(int split, int& taste, int umschalt)
{
    TDBGrid* g = TDBGrid1->Split(split);
    const int spalte = g->Col();
    // A column with an account list hands the key to its lookup first (Down, F3, F4, F5).
    TDBDropDown* liste = split == 0 ? g->DropDownVon(spalte) : nullptr;
    if (liste) {
        KontenDropDowns[liste == TDBDropDown1 ? 0 : 1]->theComboKeyDown(taste, umschalt);
        if (taste == 0)
            return;
    }
    switch (taste) {
    case 37:
    case 39: {
        // Left or Right on an editable cell with text enters it, the caret at its start or end.
        if (umschalt != 0 || g->EditActive() || spalte < 0 || !g->AllowUpdate || g->Columns(spalte).Locked)
            return;
        const QString text = g->CellText(spalte, g->Bookmark());
        if (text.isEmpty())
            return;
        g->SetEditActive(true, taste == 37 ? 0 : int(text.size()) + 1);
        taste = 0;
        return;
    }
    case 27:
        if (liste && liste->Visible())
            return;   // the list closes
        taste = 0;
        Command1[0]->click();
        return;
    case 46:
        if ((umschalt & 7) == 0)
            return;
        taste = 0;
        ZeilenLöschen();
        return;
    case 116:
        if (spalte == Importtabelle::Text || spalte == Importtabelle::Kosten) {
            taste = 0;
            VorlageNachschlagen(spalte);
        }
        return;
    case 117:
        // The cell takes the value of the row shown above; an account list then opens on it.
        taste = 0;
        if (VonObenKopieren(g) && liste && !liste->Visible())
            liste->Öffnen();
        QApplication::processEvents();
        return;
    case 118:
        taste = 0;
        SuchwortauswahlZeigen(false);
        return;
    default:
        return;
    }
}

void ImportKontoauszug::VorlageNachschlagen(int spalte)
{
    // F5 in "Text": a booking template gives text and accounts; in "Kosten": a cost centre.
    Mandantstatus& m = OffenerMandant();
    TDBGrid* g = TDBGrid1->Split(0);
    const int z = int(g->Row()) + 1;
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
            g->Refresh();
        }
        rs->Close();
    } catch (const dao::Fehler& f) {
        MsgBox(dao::Fehlerzeilen(f), vbExclamation, windowTitle());
    }
    g->setFocus();
}

void ImportKontoauszug::wortlistenTaste(int& taste, int umschalt)
{
    TDBGrid* g = TDBGrid2;
    const int spalte = g->Col();
    switch (taste) {
    case 37:
    case 39: {
        if (umschalt != 0 || g->EditActive() || spalte < 0)
            return;
        const QString text = g->model()->index(int(g->Row()), spalte).data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        g->SetEditActive(true, taste == 37 ? 0 : int(text.size()) + 1);
        taste = 0;
        return;
    }
    case 27:
        if (g->DataChanged())
            return;   // the grid drops the pending change of the row
        taste = 0;
        Command1[0]->click();
        return;
    case 46: {
        if ((umschalt & 7) == 0)
            return;
        // Only the current rule, whatever else is marked; not the new row at the end.
        taste = 0;
        const int z = int(g->Row()) + 1;
        if (g->EditActive() || z < 1 || z > wortliste_.Anzahl())
            return;
        g->CancelUpdate();
        wortliste_.Entfernen(z);
        g->SelBookmarksClear();
        wortlisteAnzeigen(std::min(z - 1, wortliste_.Anzahl()), 0);
        return;
    }
    case 117:
        taste = 0;
        if (!g->EditActive())
            VonObenKopieren(g);
        QApplication::processEvents();
        return;
    default:
        return;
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
        wortlisteAnzeigen(std::max(0, wortlisteZeile_ - 1), 1);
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
    // The line's cell and a rule still in edit are taken first (the words of the line as typed; the
    // rules redrawn once words are added); a value refused stops here.
    if (!BearbeitungAbschließen())
        return;
    TDBGrid* v = TDBGrid1->Split(0);
    const int zeile = int(std::max(0L, v->Row())) + 1;
    wortlisteZeile_ = 0;
    const QString konten = Kontentext(tabelle_, zeile);
    const QString text = SuchwortauswahlText(Importformat->currentIndex(), tabelle_, zeile, spalten_);
    if (C1Tab1->currentIndex() != 1)
        C1Tab1->setCurrentIndex(1);
    QApplication::processEvents();
    wortlistePosition_ = int(TDBGrid2->Row()) + 1;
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
    TDBGrid2->SetRow(wortlisteZeile_ - 1);
    TDBGrid2->SetCol(1);
    TDBGrid2->scrollTo(TDBGrid2->currentIndex());
    // Over the word-list grid, half as tall again.
    const QRect g = TDBGrid2->geometry();
    TDBList1->setGeometry(g.left(), g.top(), g.width(), std::min(int(g.height() * 1.5), TDBList1->parentWidget()->height() - g.top()));
    TDBList1->clear();
    for (const QString& wort : Suchwortauswahl(text)) {
        auto* zeile = new QListWidgetItem(wort, TDBList1);
        zeile->setData(PicklistenKonten, konten);
    }
    TDBList1->setProperty("Kontenbreite", TDBList1->fontMetrics().horizontalAdvance(konten));
    TDBList1->clearSelection();
    TDBList1->show();
    TDBList1->raise();
    Command1[2]->setEnabled(false);
    Command1[3]->setEnabled(false);
    if (TDBList1->count() > 0)
        TDBList1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    TDBList1->setFocus();
}

void ImportKontoauszug::SuchwörterÜbernehmen()
{
    const QModelIndexList zeilen = TDBList1->selectionModel()->selectedRows();
    if (zeilen.isEmpty() || TDBList1->count() == 0)
        return;
    QStringList wörter;
    for (const QModelIndex& i : zeilen)
        wörter.append(TDBList1->item(i.row())->text());
    const QString konten = TDBList1->item(0)->data(PicklistenKonten).toString().trimmed();
    wortlisteZeile_ = wortliste_.SuchwörterÜbernehmen(wortlisteZeile_, konten, wörter);
    wortlisteAnzeigen();
}

void ImportKontoauszug::PicklistenspaltenEinrichten()
{
    TDBList1->setItemDelegate(new Picklistenspalten(TDBList1));
}

void ImportKontoauszug::PicklisteSchließen()
{
    if (!TDBList1->isVisible())
        return;
    TDBList1->hide();
    if (wortlistePosition_ >= 1)
        TDBGrid2->SetRow(wortlistePosition_ - 1);
    Command1[2]->setEnabled(true);
    Command1[3]->setEnabled(true);
}
