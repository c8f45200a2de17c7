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
#include "platform/controls/TDBGridIntern.h"
#include "platform/controls/Tastencode.h"
#include "platform/controls/Twips.h"
#include "platform/ini/IniDatei.h"

namespace {

// Reads a whole JSON file into an object. An empty path, a file that cannot be opened and content
// that is no JSON object all give nullopt, so the callers treat each of these as "no layout
// stored".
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

// Connects the text box, the popup table and its headings to the combo's signals. It dereferences
// tabelle_ and the line edit, so both must exist before it runs, and it must run only once: a
// second run would connect the lambdas again and each signal would come twice.
void TDBCombo::verhaltenEinrichten()
{
    lineEdit()->installEventFilter(this);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    // The combo filters its own events as well as the text box's, because key and focus events can
    // arrive at either of them.
    installEventFilter(this);
    tabelle_->setWordWrap(false);
    QHeaderView* kopf = tabelle_->horizontalHeader();
    kopf->setSectionsClickable(true);
    // The heading reports logical sections, so HeadClick carries the column's index in Columns()
    // and not its display position.
    connect(kopf, &QHeaderView::sectionClicked, this, [this](int i) { emit HeadClick(i); });
    connect(kopf, &QHeaderView::sectionMoved, this, [this](int logisch, int, int neu) {
        // The columns' display order follows the heading.
        if (logisch >= 0 && logisch < SpaltenAnzahl() && Order(logisch) != neu) {
            // The heading's signals are off while SetOrder runs, so that a section it moves does
            // not enter this handler again.
            const QSignalBlocker sperre(tabelle_->horizontalHeader());
            SetOrder(logisch, neu);
        }
        emit ColMove();
    });
    connect(kopf, &QHeaderView::sectionResized, this, [this](int i, int, int neu) {
        // Compared in pixels, so a resize that only repeats the column's own width neither signals
        // nor replaces the stored twips by a value rounded to pixels. Size 0 is passed over
        // because a hidden section reports it, and the column must keep its width for when it is
        // shown again.
        if (i >= 0 && i < SpaltenAnzahl() && neu > 0 && twips::ZuPixel(Columns(i).Width) != neu) {
            Columns(i).Width = twips::AusPixel(neu);
            emit ColResize();
        }
    });
    connect(tabelle_->verticalHeader(), &QHeaderView::sectionResized, this, [this] { emit RowResize(); });
    // Qt raises activated for a choice by the user only, so setting the row from the program gives
    // no ItemChange.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { emit ItemChange(); });
    // Checked when Enter is pressed or the text box is left, not while typing. An empty or blank
    // text is accepted; anything else must equal a list text exactly, case and spaces included:
    // with "Nord" in the list, both "nord" and "Nord " raise NotInList. The text itself stays as
    // it is.
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!LimitToList || currentText().trimmed().isEmpty())
            return;
        if (!ListenTexte(ListField).contains(currentText()))
            emit NotInList();
    });
}

// Returns the texts as the popup model holds them, not the values behind them. A negative column
// index ends the loop before its first round, so an unknown field gives an empty list.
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
    // Starts from a copy of the present palette so that the text box's other colours stay.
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
    // Handed to the table at each opening, so a change of AlternatingRowStyle shows the next time
    // the list opens.
    tabelle_->setAlternatingRowColors(AlternatingRowStyle);
    // Opening the list keeps a typed text that is no row of it, with its caret and selection.
    const QString text = currentText();
    const int start = lineEdit()->selectionStart(), länge = int(lineEdit()->selectedText().size()), caret = lineEdit()->cursorPosition();
    const int zeile = currentIndex();
    QComboBox::showPopup();
    // Restores only when the chosen row is still the same; if opening has changed the row, the new
    // row's text stands. Setting the text drops the selection and moves the caret, hence both were
    // read beforehand.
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
    // Must be read before the base class hides the list; afterwards it would be false every time.
    // It also keeps a call on a closed list from raising CloseUp.
    const bool offen = IsOpen();
    QComboBox::hidePopup();
    if (offen)
        emit CloseUp();
}

// With a selection this is its start and not the caret, which may stand at either end. With "rli"
// marked in "Berlin" the start is 2 and SelLength gives 3.
int TDBCombo::SelStart() const
{
    const QLineEdit* e = lineEdit();
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

// Moving the caret drops the selection, so a caller sets the start first and the length after it.
// Positions outside the text go to its nearest end: 99 in "Berlin" becomes 6.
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
    // The length ends at the end of the text: from start 2 in "Berlin" a length of 10 becomes 4.
    lineEdit()->setSelection(start, std::clamp(länge, 0, int(lineEdit()->text().size()) - start));
}

void TDBCombo::PostMsg(int nummer)
{
    // A zero timer fires once control is back in the event loop. With the combo as its context,
    // the message lapses if the combo is destroyed before that.
    QTimer::singleShot(0, this, [this, nummer] { emit PostEvent(nummer); });
}

bool TDBCombo::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit() || o == this) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (KeyDown) {
                int code = Tastencode(k);
                if (code != 0) {
                    // KeyDown comes before KeyPress and may change the code through the reference.
                    // Only 0 has an effect: the event ends here, and KeyPress is not called for
                    // that key.
                    KeyDown(code, Umschaltzustand(k));
                    if (code == 0)
                        return true;
                }
            }
            const QString t = k->text();
            // KeyPress sees single characters from 32 up and Enter (13). Backspace, Tab, Escape
            // and control characters such as Ctrl+C are below 32 and reach KeyDown alone.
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
            // A held key sends repeated releases; these are left out, so KeyUp comes once, when
            // the key is really let go.
            if (KeyUp && !k->isAutoRepeat()) {
                int code = Tastencode(k);
                if (code != 0)
                    KeyUp(code, Umschaltzustand(k));
            }
            break;
        }
        case QEvent::FocusIn:
            // fokus_ is shared by the combo and its text box, so a focus event seen at both raises
            // GotFocus once until LostFocus has come.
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
            // The point is converted to the combo's coordinates, whichever of the two widgets got
            // the click.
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
    // An unset colour is stored as an empty string, which LayoutAnwenden turns back into an unset
    // colour.
    const auto farbe = [](const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); };
    QJsonObject o;
    o[QStringLiteral("caption")] = Caption;
    o[QStringLiteral("headLines")] = HeadLines;
    o[QStringLiteral("appearance")] = Appearance;
    o[QStringLiteral("back")] = farbe(BackColor);
    o[QStringLiteral("fore")] = farbe(ForeColor);
    o[QStringLiteral("allowRowSizing")] = AllowRowSizing;
    o[QStringLiteral("extendRightColumn")] = ExtendRightColumn;
    o[QStringLiteral("columnFooters")] = ColumnFooters;
    o[QStringLiteral("alternating")] = AlternatingRowStyle;
    o[QStringLiteral("highlightRowStyle")] = StilAlsJson(HighlightRowStyle);
    o[QStringLiteral("evenRowStyle")] = StilAlsJson(EvenRowStyle);
    o[QStringLiteral("oddRowStyle")] = StilAlsJson(OddRowStyle);
    o[QStringLiteral("footerStyle")] = StilAlsJson(FooterStyle);
    QJsonArray stile;
    for (const TDBStil& st : stile_)
        stile.append(StilAlsJson(st));
    o[QStringLiteral("styles")] = stile;
    QJsonArray spalten;
    for (int i = 0; i < SpaltenAnzahl(); ++i) {
        QJsonObject c = SpalteAlsJson(Columns(i));
        // The array runs by column index, so the display position has to be stored with each
        // column.
        c[QStringLiteral("order")] = Order(i);
        spalten.append(c);
    }
    o[QStringLiteral("columns")] = spalten;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Applies a layout over the present settings. Text that is no JSON object returns false before
// anything is changed. Columns are matched by data field; one that a bound list does not have is
// skipped.
bool TDBCombo::LayoutAnwenden(const QByteArray& json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    if (!d.isObject())
        return false;
    const QJsonObject o = d.object();
    const auto farbe = [](const QJsonValue& v) { return v.toString().isEmpty() ? QColor() : QColor(v.toString()); };
    Caption = o[QStringLiteral("caption")].toString(Caption);
    HeadLines = int16_t(o[QStringLiteral("headLines")].toInt(HeadLines));
    Appearance = int16_t(o[QStringLiteral("appearance")].toInt(Appearance));
    if (o.contains(QStringLiteral("back")))
        BackColor = farbe(o[QStringLiteral("back")]);
    if (o.contains(QStringLiteral("fore")))
        ForeColor = farbe(o[QStringLiteral("fore")]);
    AllowRowSizing = o[QStringLiteral("allowRowSizing")].toBool(AllowRowSizing);
    ExtendRightColumn = o[QStringLiteral("extendRightColumn")].toBool(ExtendRightColumn);
    ColumnFooters = o[QStringLiteral("columnFooters")].toBool(ColumnFooters);
    AlternatingRowStyle = o[QStringLiteral("alternating")].toBool();
    const std::pair<const char*, TDBStil*> zeilenstile[] = {
        {"highlightRowStyle", &HighlightRowStyle}, {"evenRowStyle", &EvenRowStyle}, {"oddRowStyle", &OddRowStyle}, {"footerStyle", &FooterStyle}};
    for (const auto& [name, stil] : zeilenstile)
        if (o.contains(QLatin1String(name)))
            StilAusJson(*stil, o[QLatin1String(name)].toObject());
    for (const QJsonValue& v : o[QStringLiteral("styles")].toArray()) {
        const QJsonObject so = v.toObject();
        const QString name = so[QStringLiteral("name")].toString();
        if (name.isEmpty())
            continue;
        TDBStil& st = AddStyle(name, so[QStringLiteral("parent")].toString());
        StilAusJson(st, so);
    }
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
            // Must come before the push into spalten_: the count is then the index the new column
            // is about to get, for example 2 when there are two columns already.
            sicht_.push_back(SpaltenAnzahl());
            spalten_.push_back(neu);
            // This pointer holds only until spalten_ grows again, so it is used within this round,
            // and reihenfolge keeps indexes instead.
            s = &spalten_.back();
        }
        if (!s)
            continue;
        SpalteAusJson(*s, c);
        reihenfolge.emplace_back(c[QStringLiteral("order")].toInt(), SpaltenIndex(s->DataField));
    }
    // Moves go from the lowest position up, so a later move does not disturb the places already
    // filled. With A, B, C stored at 2, 0, 1, B goes to 0, C to 1 and A to 2, giving B, C, A.
    std::sort(reihenfolge.begin(), reihenfolge.end());
    // A layout stored with more columns than there are now can name positions past the end; they
    // are limited to the last one.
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

// Looks in the stored file, not at the combo's present columns. The first column with a data field
// and a heading style other than "Heading" decides. When there is none, false is returned and both
// output arguments stay untouched.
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

// Hands the stored object on as JSON text, because LayoutAnwenden takes bytes.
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
        // Only the entry under this name is replaced in the content handed in, so layouts stored
        // under other names are written back with it.
        datei[name] = layout;
        return QJsonDocument(datei).toJson(QJsonDocument::Indented);
    });
}
