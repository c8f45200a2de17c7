#pragma once
// Input fields of the windows: number field (TDBNumber), date field (TDBDate), text field
// (TDBText), the record navigator (SSDBData) and the resizing panel with a caption (C1Elastic).
// A number or date field shows its value in the display format and, while it has the focus, in
// the edit format; a value outside MinValue/MaxValue (MinDate/MaxDate), and in a date field a text
// that is no date at all ("31.02.2026"), is not taken: the field keeps the typed text and raises
// InvalidRange, from which the window reports it (EingabeBereichText names which of the two it is).
// A number field refuses a text that is no number the same way. A field entered again while it
// still shows the text it refused keeps that text (the focus comes back after the message).
// Enter on a date field whose text is refused goes no further than the field.
#include <optional>
#include <vector>

#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "base/Date.h"
#include "base/Variant.h"
#include "platform/controls/TDBGrid.h"


class QLabel;
class QMouseEvent;
class QToolButton;

// What an input that cannot read its text says: "Sie haben keine gültige Zahl eingegeben!" (for a
// date "Sie haben kein gültiges Datum eingegeben!"), the input's name ("Eingabefeld: …", left out
// when empty), what was typed and the request to correct it; lines end in "\r".
QString EingabefehlerText(bool datum, const QString& feldname, const QString& eingabe);

// Key settings of a field: the key text of F8, of F7 (date fields) and of the cleared function.
struct TDBTasten {
    QString F8;
    QString F7;
    QString Clear;
};

// What number, date and text fields share.
class TDBFeld : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBFeld(QWidget* parent = nullptr);
    virtual QString TypeName() const = 0;

    QString Tag;
    QString DataField;
    TDBTasten Keys;
    int16_t Gemeinsam12 = 0;   // the common setting the set-up writes
    int16_t ArrowKeys = 0;     // 1: Up and Down move to the previous or next field
    bool DataChanged = false;

    // ----- drop-down ------------------------------------------------------------------------
    // The drop-down button at the right of the field ("<name>.DropDown"), hidden by default.
    // The button, Alt+Down and F4 open the drop-down: DropOpen is raised first, and a handler
    // that sets its flag suppresses the field's own drop-down (it shows something else instead).
    // When the drop-down closes, CloseUp is raised. A date field drops a calendar down; the
    // other fields have no drop-down of their own and close up at once.
    void DropDownKnopfZeigen(bool zeigen);
    QToolButton* DropDownKnopf() const { return knopf_; }
    void DropDownÖffnen();
    // Whether the text standing in the field now would be taken as its value (a number or date
    // field refuses a text that is no number or date, or lies outside the range); the check
    // changes nothing and reports nothing.
    virtual bool TextAnnehmbar() const { return true; }
    // A refused text is reported once until it is edited: InvalidRange comes for it once, and a
    // window that reported it otherwise (before a save) notes that here.
    void AblehnungGemeldet() { gemeldet_ = text(); }

signals:
    void InvalidRange();
    void FunctionKey(int taste);
    void DropOpen(bool* unterdruecken);
    void CloseUp();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A field entered by keyboard or by the program selects its whole text, so that the first
    // typed character replaces it; a click places the caret where it points.
    void focusInEvent(QFocusEvent* e) override;
    // Characters a field takes; others are refused.
    virtual bool zeichenErlaubt(QChar) const { return true; }
    // A number or date field notes the text it refused: entered again (after the message that
    // took the focus away, or by the user), it keeps that text for the correction instead of
    // showing its value. A value set or a text taken ends the note.
    void AblehnungMerken(bool abgelehnt)
    {
        abgelehnt_ = abgelehnt ? text() : QString();
        if (!abgelehnt)
            gemeldet_ = QString();
    }
    bool ZeigtAbgelehntenText() const { return !abgelehnt_.isNull() && text() == abgelehnt_; }
    // Whether the refused text is still to be reported (InvalidRange); it counts as reported then.
    bool AblehnungZuMelden()
    {
        if (!gemeldet_.isNull() && gemeldet_ == text())
            return false;
        gemeldet_ = text();
        return true;
    }
    // Shows the field's own drop-down; false when it has none (CloseUp follows at once).
    virtual bool DropDownInhaltZeigen() { return false; }

private:
    QToolButton* knopf_ = nullptr;
    QString abgelehnt_;
    QString gemeldet_;
};

class TDBNumber : public TDBFeld {
    Q_OBJECT
public:
    explicit TDBNumber(QWidget* parent = nullptr);
    QString TypeName() const override { return QStringLiteral("TDBNumber"); }

    QChar DecimalPoint = QLatin1Char(',');
    QChar Separator = QLatin1Char('.');
    QString DisplayFormat = QStringLiteral("#,##0.00");
    QString EditFormat = QStringLiteral("0.00");
    double MinValue = -1e15;
    double MaxValue = 1e15;

    Variant Value() const { return wert_; }
    // Sets the value (Null empties the field) and shows it; not range-checked.
    void SetValue(const Variant& wert);
    // Takes the typed text: true when it was taken, false when it is no number or outside the
    // range (InvalidRange is raised for the latter, unless `melden` is false).
    bool Übernehmen(bool melden = true);
    // The number a typed text stands for, in the field's decimal point and thousands separator
    // (read as GetippteZahl reads German text, base/Eingabezahl.h: "59.50" is 59,50, "1.0850"
    // 1,085, "1.000" 1000); nullopt for no number ("1,234.56", "1.2.3").
    static std::optional<double> TextLesen(const QString& text, QChar dezimal = QLatin1Char(','),
                                           QChar trenner = QLatin1Char('.'));
    // Shows the value in the display or edit format (after a change of the formats).
    void Anzeigen();
    bool TextAnnehmbar() const override;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool zeichenErlaubt(QChar c) const override;

private:
    // The text Anzeigen shows for the value.
    QString anzeigetext() const;
    Variant wert_ = Variant::null();
};

class TDBDate : public TDBFeld {
    Q_OBJECT
public:
    explicit TDBDate(QWidget* parent = nullptr);
    ~TDBDate() override;
    QString TypeName() const override { return QStringLiteral("TDBDate"); }

    QString DisplayFormat = QStringLiteral("dd.mm.yyyy");
    QString EditFormat = QStringLiteral("dd.mm.yyyy");
    Date MinDate = Date::fromYmd(1900, 1, 1);
    Date MaxDate = Date::fromYmd(2099, 12, 31);

    Variant Value() const { return wert_; }
    void SetValue(const Variant& wert);
    // Takes the typed text: true when it was taken, false when it is no date or outside the range.
    // Either way InvalidRange is raised, unless `melden` is false (a check while the date is still
    // being typed: "15.03.20" on the way to "15.03.2024" must not be reported).
    bool Übernehmen(bool melden = true);
    void Anzeigen();
    bool TextAnnehmbar() const override;
    // The calendar of the drop-down ("<name>.Kalender"), while it is open; else null.
    QCalendarWidget* Kalender() const { return kalender_; }
    // The size the drop-down calendar opens at, in pixels (never below what it needs to show a
    // month); empty: its own size.
    QSize Kalendergröße;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool zeichenErlaubt(QChar c) const override;
    // The calendar: it starts on the field's date (today when it has none) within MinDate and
    // MaxDate; a date chosen by click or Enter becomes the value, Esc leaves the value.
    bool DropDownInhaltZeigen() override;

private:
    Variant wert_ = Variant::null();
    QPointer<QCalendarWidget> kalender_;
};

class TDBText : public TDBFeld {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr) : TDBFeld(parent) {}
    QString TypeName() const override { return QStringLiteral("TDBText"); }
};

// Record navigator: first, previous page, previous, the current record, next, next page, last.
// Unbound, its buttons only raise Clicked and the window moves its data itself. Bound to a grid
// (GridBinden), the buttons move the grid's current row (a page is PageValue rows, without one the
// rows the grid shows), the display shows the DataField's text in the current row, RecordCount is
// the grid's row count and the buttons that cannot move are disabled. MouseMove reports the pointer
// in the navigator's coordinates, so that the window can set the tool tip of the button or field
// under it.
class SSDBData : public QFrame {
    Q_OBJECT
public:
    explicit SSDBData(QWidget* parent = nullptr);
    static QString TypeName() { return QStringLiteral("SSDBData"); }

    // What lies under a point: 0 none, 1 the current record, 3 first, 4 last, 5 previous page,
    // 6 next page, 7 previous, 8 next; with a bound grid 16 set a bookmark on the current row,
    // 17 remove it, 18 jump to the next bookmarked row.
    int HitTest(double x, double y) const;
    QString DisplayText() const;
    void SetDisplayText(const QString& text);
    QString ToolTipText() const { return toolTip(); }
    void SetToolTipText(const QString& text) { setToolTip(text); }
    int16_t Delay = 0;

    // ----- binding to a grid ------------------------------------------------------------------
    void GridBinden(TDBGrid* grid);
    TDBGrid* Grid() const { return grid_; }
    // The field whose text the display shows for the current row (nothing when empty).
    QString DataField;
    // Rows of the bound grid; -1 without one.
    long RecordCount() const;
    // Moves the bound grid's current row (or sets or removes a bookmark) as the button of that
    // part does; false when it cannot.
    bool Bewegen(int teil);
    int LesezeichenAnzahl() const { return int(lesezeichen_.size()); }

    // ----- page step (SSDBDataSeite.cpp) -------------------------------------------------------
    // Rows the page buttons move. 0 (the default) takes the rows the bound grid shows at the time
    // of the click; a negative value counts as 0.
    long PageValue() const { return seite_; }
    void SetPageValue(long zeilen);
    // The step a page button takes now (at least 1).
    long Seitenschritt() const;

signals:
    void Clicked(int teil);
    // The bound grid's current row changed (by a button or otherwise).
    void Reposition();
    void MouseMove(int knopf, int shift, double x, double y);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QToolButton* knopf(int teil, const QString& zeichen, const QString& name);
    static void knopfBreiteSetzen(QToolButton* k);
    void positionZeigen();
    void anzeigeKürzen();
    QLabel* anzeige_;
    QString text_;
    std::vector<std::pair<QWidget*, int>> teile_;
    QPointer<TDBGrid> grid_;
    std::vector<QByteArray> lesezeichen_;
    QMetaObject::Connection verbindungen_[2];
    long seite_ = 0;
};

// A panel whose caption shows a text (the status help of lookup lists). It may also place child
// controls at rectangles given in percent of a reference size (its own, or that of another panel it
// sits in): with automatic child sizing 7 (normal) it places them again whenever it is resized, with
// 0 (none) they stay where they are until sizing is switched back on (C1ElasticPlatzierung.cpp).
// A label (QLabel child) whose buddy is a child of the panel is drawn beside its buddy at the
// panel's label position and alignment, whenever the children are placed.
class C1Elastic : public QFrame {
    Q_OBJECT
public:
    explicit C1Elastic(QWidget* parent = nullptr);
    QString Caption() const;
    void SetCaption(const QString& text);
    // Where the caption sits in the panel (amounts stand right).
    void SetAlignment(Qt::Alignment ausrichtung);

    // Places `kind` (a child of this panel) at `prozent` (left, top, width, height in percent of the
    // reference's width and height) now and at every later placing; a width of 0 or less leaves the
    // child where it is and takes it out of the placing.
    void KindPlatzieren(QWidget* kind, const QRectF& prozent);
    // The percent rectangle a child is placed at; an empty rectangle when it is not placed.
    QRectF KindProzent(const QWidget* kind) const;
    // The panel whose size the percentages refer to; none: this panel itself.
    void SetBezug(QWidget* bezug);
    int16_t AutoSizeChildren() const { return autoSize_; }
    // 0 none, 7 normal (any other value counts as 7); switching to 7 places the children at once.
    void SetAutoSizeChildren(int16_t modus);
    // Places every placed child by the reference's current size, then the labels beside them.
    void KinderPlatzieren();

    // Label position: 0 left, 1 top, 2 right, 3 bottom of the control; alignment of the label text:
    // 0 left top, 1 left centre, 2 left bottom, 3 centre top … 8 right bottom. Values outside give
    // left (0) and right centre (7). Setting them places the labels again.
    void SetBeschriftung(int16_t position, int16_t ausrichtung);
    int16_t Beschriftungsposition() const { return beschriftungsposition_; }
    int16_t Beschriftungsausrichtung() const { return beschriftungsausrichtung_; }
    // Every label of a child beside its control, by the control's current place.
    void BeschriftungenPlatzieren();
    // The label alignment 0 to 8 as a Qt alignment (7 for a value outside).
    static Qt::Alignment Ausrichtung(int16_t stil);

    // Font scaling with the size. Switched on, the panel notes its font and the size it measures by
    // (the reference's, else its own; a panel without size notes the first size it gets); from then
    // on, at every placing, its point size is the noted one times the smaller of the width and
    // height ratios to the noted size, kept between SchriftMinimum and SchriftMaximum. Children that
    // take the panel's font follow it. Switched off, the panel gets back the font it had before.
    void SetSchriftSkalierung(bool an);
    bool SchriftSkalierung() const { return skalierung_; }
    static constexpr double SchriftMinimum = 6.0;
    static constexpr double SchriftMaximum = 24.0;

signals:
    // The children have been placed (after a resize or a switch back to normal sizing).
    void ResizeChildren();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* text_;
    struct Platz {
        QPointer<QWidget> Kind;
        QRectF Prozent;
    };
    std::vector<Platz> plätze_;
    QPointer<QWidget> bezug_;
    int16_t autoSize_ = 7;
    int16_t beschriftungsposition_ = 0;
    int16_t beschriftungsausrichtung_ = 7;
    void schriftSkalieren();
    bool skalierung_ = false;
    QFont schriftVorher_;   // what setFont gets back when scaling is switched off
    QFont grundschrift_;
    double grundpunkte_ = 0;
    QSize grundgröße_;
};
