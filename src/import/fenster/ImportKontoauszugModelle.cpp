/*
 * Turns table cells into display text and colours, and writes edits back after checking them.
 * Views count rows from 0 while the statement table and the rules count from 1, so one is added on
 * the way in; columns need no shift. A false from setData means that nothing was stored. For
 * account cells the delegate fills a combo box and hands the chosen account number, or the typed
 * text, to the model's setData.
 */
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>

#include "import/fenster/ImportKontoauszug.h"
#include "import/fenster/ImportKontoauszugIntern.h"
#include "platform/ui/Meldungen.h"

namespace {

// An amount as the grid shows it: "1.234,56", zero as blank.
QString Betragstext(const Variant& w)
{
    if (w.isNullOrEmpty())
        return {};
    // Text that cannot be read as an amount is shown as it stands, so a bad value stays visible in
    // the grid.
    const auto c = ZelleAlsBetrag(w);
    if (!c)
        return w.toString();
    if (c->isZero())
        return {};
    QString s = QLocale(QLocale::German).toString(c->rounded(2).toDouble(), 'f', 2);
    return s;
}

}  // namespace

QVariant Auszugsmodell::data(const QModelIndex& i, int role) const
{
    const int z = i.row() + 1, s = i.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (s == Importtabelle::Soll || s == Importtabelle::Haben)
            return role == Qt::EditRole ? t_.Zellentext(z, s) : Betragstext(t_.Wert(z, s));
        return t_.Zellentext(z, s);
    }
    if (role == Qt::TextAlignmentRole) {
        // Spalte(s) is asked only from the first statement column on; the comparison before it
        // keeps the booking columns out.
        const bool rechts = s == Importtabelle::Soll || s == Importtabelle::Haben ||
                            (s >= Importtabelle::AnzahlBuchungsspalten && t_.Spalte(s).Betragsformat);
        return QVariant::fromValue(Qt::AlignVCenter | (rechts ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::ForegroundRole) {
        // The error colour outranks the blue of date and amounts; with Sofortprüfung off the row
        // is not checked at all.
        if (Sofortprüfung && fenster_.ZeileFehlerhaft(z))
            return fenster_.Fehlerfarbwert();
        if (s == Importtabelle::Datum || s == Importtabelle::Soll || s == Importtabelle::Haben)
            return QColor(0, 0, 255);
    }
    return {};
}

QVariant Auszugsmodell::headerData(int s, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return s + 1;
    return t_.Spaltentitel(s);
}

Qt::ItemFlags Auszugsmodell::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int s = i.column();
    if (s == Importtabelle::BelegNr || s == Importtabelle::GegKto || s == Importtabelle::UStKto ||
        s == Importtabelle::Text || s == Importtabelle::Kosten || (s == Importtabelle::Datum && DatumÄnderbar))
        f |= Qt::ItemIsEditable;
    return f;
}

bool Auszugsmodell::setData(const QModelIndex& i, const QVariant& wert, int role)
{
    // F6 calls setData without opening an editor, so the column's edit right is checked here too.
    if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable))
        return false;
    const int z = i.row() + 1, s = i.column();
    QString text = wert.toString();
    if (s == Importtabelle::Datum) {
        // The date must be a date; anything else stays in the cell's editor.
        const auto d = Date::parseGerman(text.trimmed());
        if (!d)
            return false;
        t_.Setzen(z, s, *d);
    } else {
        if (s == Importtabelle::Text)
            text = text.left(Textlänge);
        // Compared after the cut: text equal to the stored one is accepted but does not mark the
        // table as changed.
        if (t_.Zellentext(z, s) == text)
            return true;
        t_.Setzen(z, s, text);
    }
    fenster_.TabelleGeändert = true;
    // The whole row is announced because the error colour belongs to the row, so one edit can
    // recolour its other cells.
    emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
    return true;
}

QVariant Wortlistenmodell::data(const QModelIndex& i, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return w_.Zelle(i.row() + 1, i.column());
}

QVariant Wortlistenmodell::headerData(int s, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return s + 1;
    return s == 0 ? QStringLiteral("GegKto,UStKto") : s == 1 ? QStringLiteral("Suchwörter") : QStringLiteral("Buchungstext");
}

bool Wortlistenmodell::setData(const QModelIndex& i, const QVariant& wert, int role)
{
    if (role != Qt::EditRole)
        return false;
    QString text = WortlisteZelleBereinigen(wert.toString());
    if (const QString fehler = WortlisteZelleFehler(text); !fehler.isEmpty()) {
        MsgBox(fehler, vbExclamation, QStringLiteral("Kontoauszug importieren"));
        return false;
    }
    if (i.column() == 2)
        text = text.left(Textlänge);
    const int z = i.row() + 1;
    // Typing in the empty last row makes a rule: with 3 rules its index is 3 and z is 4; an empty
    // entry adds nothing.
    if (z > w_.Anzahl()) {
        if (text.isEmpty())
            return true;
        // The added row is announced below the one being typed in (index 4 in that case), so i
        // still points at the edited cell, now part of the new rule.
        beginInsertRows({}, w_.Anzahl() + 1, w_.Anzahl() + 1);
        w_.Einfügen(z, Wortlistenregel{});
        endInsertRows();
    }
    w_.ZelleSetzen(z, i.column(), text);
    emit dataChanged(i, i);
    return true;
}

QWidget* Kontendelegat::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const
{
    const QComboBox* quelle = i.column() == Importtabelle::GegKto ? fenster_.TDBDropDown1 : fenster_.TDBDropDown2;
    auto* c = new QComboBox(parent);
    c->setObjectName(quelle->objectName() + QStringLiteral("Liste"));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (int k = 0; k < quelle->count(); ++k)
        c->addItem(quelle->itemText(k), quelle->itemData(k));
    // A typed account is completed in the field itself, so that Return takes it at once.
    if (c->completer())
        c->completer()->setCompletionMode(QCompleter::InlineCompletion);
    // Keys go to the inner line edit, so the filter sits there; the cast is needed because
    // createEditor is const.
    c->lineEdit()->installEventFilter(const_cast<Kontendelegat*>(this));
    return c;
}

bool Kontendelegat::eventFilter(QObject* o, QEvent* e)
{
    // Return in the field takes the account at once (also when it accepts a completion).
    if (e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        auto* combo = qobject_cast<QComboBox*>(o->parent());
        if (combo && qobject_cast<QLineEdit*>(o) && (taste == Qt::Key_Return || taste == Qt::Key_Enter) && !combo->view()->isVisible()) {
            // Commit must come before close, since the view still has to read the text from the
            // editor.
            emit commitData(combo);
            emit closeEditor(combo, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

void Kontendelegat::setEditorData(QWidget* editor, const QModelIndex& i) const
{
    auto* c = static_cast<QComboBox*>(editor);
    const QString konto = i.data(Qt::EditRole).toString();
    const int k = c->findData(konto);
    // Choosing the entry fills the field with its full text, so the plain number is written
    // afterwards; an account not in the list gives -1 and still appears.
    c->setCurrentIndex(k);
    c->setEditText(konto);
}

void Kontendelegat::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const
{
    auto* c = static_cast<QComboBox*>(editor);
    QString text = c->currentText();
    // A chosen entry "1200 Bank" puts its account number into the cell.
    const int k = c->findText(text);
    // "1200 Bank" is found and becomes "1200"; a typed "1200" matches no such entry and goes on as
    // it is.
    if (k >= 0 && c->itemData(k).isValid())
        text = c->itemData(k).toString();
    m->setData(i, text.trimmed(), Qt::EditRole);
}
