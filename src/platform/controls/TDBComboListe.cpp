// The combo's lookup behaviour: its layouts in the grids' layout file, the list's state, the key
// and focus events of the text box and the events of the list's heading.
#include <QAbstractItemView>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include "platform/controls/TDBCombo.h"
#include "platform/controls/Twips.h"
#include "platform/ini/IniDatei.h"

namespace {

// The key code of a Qt key: letters, digits, keypad digits, the function and editing keys.
int tastencode(const QKeyEvent* k)
{
    const int t = k->key();
    if (t >= Qt::Key_A && t <= Qt::Key_Z)
        return 65 + (t - Qt::Key_A);
    if (t >= Qt::Key_0 && t <= Qt::Key_9)
        return ((k->modifiers() & Qt::KeypadModifier) ? 96 : 48) + (t - Qt::Key_0);
    if (t >= Qt::Key_F1 && t <= Qt::Key_F16)
        return 112 + (t - Qt::Key_F1);
    switch (t) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int umschalt(const QKeyEvent* k)
{
    int s = 0;
    if (k->modifiers() & Qt::ShiftModifier)
        s |= 1;
    if (k->modifiers() & Qt::ControlModifier)
        s |= 2;
    if (k->modifiers() & Qt::AltModifier)
        s |= 4;
    return s;
}

std::optional<QJsonObject> dateiLesen(const QString& pfad)
{
    QFile f(pfad);
    if (pfad.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
    if (!d.isObject())
        return std::nullopt;
    return d.object();
}

}  // namespace

void TDBCombo::verhaltenEinrichten()
{
    lineEdit()->installEventFilter(this);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    installEventFilter(this);
    tabelle_->setWordWrap(false);
    QHeaderView* kopf = tabelle_->horizontalHeader();
    kopf->setSectionsClickable(true);
    connect(kopf, &QHeaderView::sectionClicked, this, [this](int i) { emit HeadClick(i); });
    connect(kopf, &QHeaderView::sectionMoved, this, [this](int logisch, int, int neu) {
        // The columns' display order follows the heading.
        if (logisch >= 0 && logisch < SpaltenAnzahl() && Order(logisch) != neu) {
            const QSignalBlocker sperre(tabelle_->horizontalHeader());
            SetOrder(logisch, neu);
        }
        emit ColMove();
    });
    connect(kopf, &QHeaderView::sectionResized, this, [this](int i, int, int neu) {
        if (i >= 0 && i < SpaltenAnzahl() && neu > 0 && twips::ZuPixel(Columns(i).Width) != neu) {
            Columns(i).Width = twips::AusPixel(neu);
            emit ColResize();
        }
    });
    connect(tabelle_->verticalHeader(), &QHeaderView::sectionResized, this, [this] { emit RowResize(); });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { emit ItemChange(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!LimitToList || currentText().trimmed().isEmpty())
            return;
        if (!ListenTexte(ListField).contains(currentText()))
            emit NotInList();
    });
}

QStringList TDBCombo::ListenTexte(const QString& dataField) const
{
    QStringList texte;
    const int spalte = spalteVon(dataField);
    for (int z = 0; spalte >= 0 && z < modell_.rowCount(); ++z)
        texte << modell_.item(z, spalte)->text();
    return texte;
}

bool TDBCombo::AllowColMove() const
{
    return tabelle_->horizontalHeader()->sectionsMovable();
}

void TDBCombo::SetAllowColMove(bool an)
{
    tabelle_->horizontalHeader()->setSectionsMovable(an);
}

QColor TDBCombo::EditBackColor() const
{
    return lineEdit()->palette().color(QPalette::Base);
}

void TDBCombo::SetEditBackColor(const QColor& farbe)
{
    QPalette p = lineEdit()->palette();
    p.setColor(QPalette::Base, farbe);
    lineEdit()->setPalette(p);
}

bool TDBCombo::IsOpen() const
{
    return view() && view()->isVisible();
}

void TDBCombo::showPopup()
{
    tabelle_->setAlternatingRowColors(AlternatingRowStyle);
    // Opening the list keeps a typed text that is no row of it, with its caret and selection.
    const QString text = currentText();
    const int start = lineEdit()->selectionStart(), länge = int(lineEdit()->selectedText().size()), caret = lineEdit()->cursorPosition();
    const int zeile = currentIndex();
    QComboBox::showPopup();
    if (currentIndex() == zeile && currentText() != text) {
        lineEdit()->setText(text);
        if (start >= 0 && länge > 0)
            lineEdit()->setSelection(start, länge);
        else
            lineEdit()->setCursorPosition(caret);
    }
}

void TDBCombo::hidePopup()
{
    const bool offen = IsOpen();
    QComboBox::hidePopup();
    if (offen)
        emit CloseUp();
}

int TDBCombo::SelStart() const
{
    const QLineEdit* e = lineEdit();
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TDBCombo::SetSelStart(int position)
{
    lineEdit()->setCursorPosition(std::clamp(position, 0, int(lineEdit()->text().size())));
}

int TDBCombo::SelLength() const
{
    return int(lineEdit()->selectedText().size());
}

void TDBCombo::SetSelLength(int länge)
{
    const int start = SelStart();
    lineEdit()->setSelection(start, std::clamp(länge, 0, int(lineEdit()->text().size()) - start));
}

void TDBCombo::PostMsg(int nummer)
{
    QTimer::singleShot(0, this, [this, nummer] { emit PostEvent(nummer); });
}

bool TDBCombo::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit() || o == this) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (KeyDown) {
                int code = tastencode(k);
                if (code != 0) {
                    KeyDown(code, umschalt(k));
                    if (code == 0)
                        return true;
                }
            }
            const QString t = k->text();
            if (KeyPress && t.size() == 1 && (t[0].unicode() == 13 || t[0].unicode() >= 32)) {
                int ascii = t[0].unicode();
                KeyPress(ascii);
                if (ascii == 0)
                    return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (KeyUp && !k->isAutoRepeat()) {
                int code = tastencode(k);
                if (code != 0)
                    KeyUp(code, umschalt(k));
            }
            break;
        }
        case QEvent::FocusIn:
            if (!fokus_) {
                fokus_ = true;
                emit GotFocus();
            }
            break;
        case QEvent::FocusOut:
            // Opening the list moves the focus into it for a moment: that is no leaving.
            if (fokus_ && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason && !IsOpen()) {
                fokus_ = false;
                emit LostFocus();
            }
            break;
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            emit MouseUpEvent(int(m->button()), static_cast<QWidget*>(o)->mapTo(this, m->position().toPoint()));
            break;
        }
        default:
            break;
        }
    }
    return QComboBox::eventFilter(o, e);
}

// ----- layouts --------------------------------------------------------------------------------

QByteArray TDBCombo::LayoutAlsJson() const
{
    QJsonObject o;
    o[QStringLiteral("alternating")] = AlternatingRowStyle;
    QJsonArray spalten;
    for (int i = 0; i < SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = Columns(i);
        QJsonObject c;
        c[QStringLiteral("dataField")] = s.DataField;
        c[QStringLiteral("caption")] = s.Caption;
        c[QStringLiteral("order")] = Order(i);
        c[QStringLiteral("width")] = s.Width;
        c[QStringLiteral("visible")] = s.Visible;
        c[QStringLiteral("numberFormat")] = s.NumberFormat;
        c[QStringLiteral("alignment")] = s.Alignment;
        c[QStringLiteral("headingStyle")] = s.HeadingStyle;
        spalten.append(c);
    }
    o[QStringLiteral("columns")] = spalten;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool TDBCombo::LayoutAnwenden(const QByteArray& json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    if (!d.isObject())
        return false;
    const QJsonObject o = d.object();
    AlternatingRowStyle = o[QStringLiteral("alternating")].toBool();
    std::vector<std::pair<int, int>> reihenfolge;
    for (const QJsonValue& v : o[QStringLiteral("columns")].toArray()) {
        const QJsonObject c = v.toObject();
        const QString feld = c[QStringLiteral("dataField")].toString();
        TDBSpalte* s = Spalte(feld);
        if (!s && felder_.isEmpty() && !feld.isEmpty()) {
            // Not bound yet: the layout's columns are made, and the recordset bound later keeps
            // their settings and order.
            TDBSpalte neu;
            neu.DataField = feld;
            neu.Caption = feld;
            sicht_.push_back(SpaltenAnzahl());
            spalten_.push_back(neu);
            s = &spalten_.back();
        }
        if (!s)
            continue;
        s->Caption = c[QStringLiteral("caption")].toString(s->Caption);
        s->Width = c[QStringLiteral("width")].toDouble(s->Width);
        s->Visible = c[QStringLiteral("visible")].toBool(true);
        s->NumberFormat = c[QStringLiteral("numberFormat")].toString();
        s->Alignment = int16_t(c[QStringLiteral("alignment")].toInt(3));
        s->HeadingStyle = c[QStringLiteral("headingStyle")].toString(QStringLiteral("Heading"));
        reihenfolge.emplace_back(c[QStringLiteral("order")].toInt(), SpaltenIndex(s->DataField));
    }
    std::sort(reihenfolge.begin(), reihenfolge.end());
    for (const auto& [position, index] : reihenfolge)
        SetOrder(index, std::clamp(position, 0, std::max(0, SpaltenAnzahl() - 1)));
    SpaltenAnwenden();
    return true;
}

bool TDBCombo::LayoutVorhanden() const
{
    const auto datei = dateiLesen(LayoutFileName);
    return datei && !LayoutName.isEmpty() && datei->value(LayoutName).isObject();
}

bool TDBCombo::LayoutSortierung(QString& dataField, QString& richtung) const
{
    const auto datei = dateiLesen(LayoutFileName);
    if (!datei || LayoutName.isEmpty() || !datei->value(LayoutName).isObject())
        return false;
    for (const QJsonValue& v : datei->value(LayoutName).toObject()[QStringLiteral("columns")].toArray()) {
        const QJsonObject c = v.toObject();
        const QString stil = c[QStringLiteral("headingStyle")].toString();
        const QString feld = c[QStringLiteral("dataField")].toString();
        if (feld.isEmpty() || stil.compare(QStringLiteral("Heading"), Qt::CaseInsensitive) == 0 || stil.isEmpty())
            continue;
        dataField = feld;
        richtung = stil.compare(QStringLiteral("Aufsteigend"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ASC") : QStringLiteral("DESC");
        return true;
    }
    return false;
}

bool TDBCombo::LoadLayout()
{
    const auto datei = dateiLesen(LayoutFileName);
    if (!datei || LayoutName.isEmpty() || !datei->value(LayoutName).isObject())
        return false;
    return LayoutAnwenden(QJsonDocument(datei->value(LayoutName).toObject()).toJson(QJsonDocument::Compact));
}

bool TDBCombo::LayoutSpeichern()
{
    if (LayoutZurückgesetzt || LayoutName.isEmpty() || LayoutFileName.isEmpty())
        return false;
    const QJsonObject layout = QJsonDocument::fromJson(LayoutAlsJson()).object();
    const QString name = LayoutName;
    return DateiUnterOrdnersperreErsetzen(LayoutFileName, [&](const std::optional<QByteArray>& alt) -> std::optional<QByteArray> {
        QJsonObject datei;
        if (alt) {
            const QJsonDocument d = QJsonDocument::fromJson(*alt);
            if (d.isObject())
                datei = d.object();
        }
        datei[name] = layout;
        return QJsonDocument(datei).toJson(QJsonDocument::Indented);
    });
}
