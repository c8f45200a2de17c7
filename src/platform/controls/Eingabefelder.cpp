#include "platform/controls/Eingabefelder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "base/Eingabezahl.h"
#include "base/Format.h"
#include "platform/controls/TDBGrid.h"

// ----- common ---------------------------------------------------------------------------------

QString EingabefehlerText(bool datum, const QString& feldname, const QString& eingabe)
{
    const QString cr = QStringLiteral("\r");
    QString t = (datum ? QStringLiteral("Sie haben kein gültiges Datum eingegeben!") : QStringLiteral("Sie haben keine gültige Zahl eingegeben!"))
                + cr + cr;
    if (!feldname.isEmpty())
        t += QStringLiteral("Eingabefeld: ") + feldname;
    return t + cr + QStringLiteral("Ihre Eingabe: ") + eingabe + cr + cr + QStringLiteral("Bitte korrigieren Sie die Eingabe!");
}

TDBFeld::TDBFeld(QWidget* parent) : QLineEdit(parent)
{
    // What the user changes is a new text: refused, it is reported again.
    connect(this, &QLineEdit::textEdited, this, [this] { gemeldet_ = QString(); });
}

void TDBFeld::DropDownKnopfZeigen(bool zeigen)
{
    if (zeigen && !knopf_) {
        knopf_ = new QToolButton(this);
        knopf_->setObjectName(objectName() + QStringLiteral(".DropDown"));
        knopf_->setArrowType(Qt::DownArrow);
        knopf_->setFocusPolicy(Qt::NoFocus);
        knopf_->setCursor(Qt::ArrowCursor);
        connect(knopf_, &QToolButton::clicked, this, [this] { DropDownÖffnen(); });
    }
    if (!knopf_)
        return;
    knopf_->setVisible(zeigen);
    const QMargins r = textMargins();
    setTextMargins(r.left(), r.top(), zeigen ? height() : 0, r.bottom());
    resizeEvent(nullptr);
}

void TDBFeld::resizeEvent(QResizeEvent* e)
{
    if (e)
        QLineEdit::resizeEvent(e);
    // Placed also while the field is not shown yet (its button counts as visible then too).
    if (knopf_ && !knopf_->isHidden()) {
        const int b = std::max(12, height() - 4);
        knopf_->setGeometry(width() - b - 2, 2, b, height() - 4);
        const QMargins r = textMargins();
        setTextMargins(r.left(), r.top(), b + 2, r.bottom());
    }
}

void TDBFeld::DropDownÖffnen()
{
    if (!isEnabled())
        return;
    bool unterdrücken = false;
    emit DropOpen(&unterdrücken);
    if (unterdrücken)
        return;
    if (!DropDownInhaltZeigen())
        emit CloseUp();
}

void TDBFeld::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason)
        selectAll();
}

void TDBFeld::keyPressEvent(QKeyEvent* e)
{
    if (knopf_ && !knopf_->isHidden()
        && ((e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier) || (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier))) {
        DropDownÖffnen();
        return;
    }
    if (ArrowKeys == 1 && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && e->modifiers() == Qt::NoModifier) {
        focusNextPrevChild(e->key() == Qt::Key_Down);
        return;
    }
    if (e->key() == Qt::Key_F8 || e->key() == Qt::Key_F7) {
        emit FunctionKey(e->key() == Qt::Key_F8 ? 8 : 7);
        return;
    }
    const QString t = e->text();
    // A letter with Alt is an access key: it runs its command (or nothing) and never types into
    // the field (Ctrl+Alt is AltGr and types as usual).
    if (!t.isEmpty() && (e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    if (t.size() == 1 && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier) && !zeichenErlaubt(t[0])) {
        QApplication::beep();
        return;   // refused: the field keeps its text
    }
    const QString vorher = text();
    QLineEdit::keyPressEvent(e);
    if (text() != vorher)
        DataChanged = true;
}

// ----- number field ---------------------------------------------------------------------------

TDBNumber::TDBNumber(QWidget* parent) : TDBFeld(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool TDBNumber::zeichenErlaubt(QChar c) const
{
    return c.isDigit() || c == DecimalPoint || c == Separator || c == QLatin1Char('-') || c == QLatin1Char('+');
}

void TDBNumber::SetValue(const Variant& wert)
{
    wert_ = wert.isNullOrEmpty() ? Variant::null() : Variant(wert.toDouble());
    AblehnungMerken(false);
    Anzeigen();
}

void TDBNumber::Anzeigen()
{
    setText(anzeigetext());
}

QString TDBNumber::anzeigetext() const
{
    const QString format = hasFocus() ? EditFormat : DisplayFormat;
    // An empty field shows the fourth section of a display format that has one ("Offen(0)").
    if (wert_.isNull())
        return !hasFocus() && format.count(QLatin1Char(';')) >= 3 ? Format(wert_, format) : QString();
    return format.isEmpty() ? wert_.toString() : Format(wert_, format);
}

std::optional<double> TDBNumber::TextLesen(const QString& text, QChar dezimal, QChar trenner)
{
    if (dezimal == QLatin1Char(',') && (trenner == QLatin1Char('.') || trenner.isNull()))
        return GetippteZahl(text);
    // Other signs of the client's number format stand for the German ones; a "," or "." that is
    // neither of them is no part of a number.
    QString t = text;
    for (QChar& c : t) {
        if (c == dezimal)
            c = QLatin1Char(',');
        else if (!trenner.isNull() && c == trenner)
            c = QLatin1Char('.');
        else if (c == QLatin1Char(',') || (c == QLatin1Char('.') && !trenner.isNull()))
            return std::nullopt;
    }
    return GetippteZahl(t);
}

bool TDBNumber::Übernehmen(bool melden)
{
    // A field that shows its value ("Offen(7)", "Offen(0)" for none, in its display format) keeps it.
    if (!text().isEmpty() && text() == anzeigetext()) {
        AblehnungMerken(false);
        return true;
    }
    if (text().trimmed().isEmpty()) {
        wert_ = Variant::null();
        AblehnungMerken(false);
        return true;
    }
    // A text that is no number is refused as a number outside the range is.
    const std::optional<double> d = TextLesen(text(), DecimalPoint, Separator);
    if (!d || *d < MinValue || *d > MaxValue) {
        AblehnungMerken(true);
        if (melden && !signalsBlocked() && AblehnungZuMelden())
            emit InvalidRange();
        return false;
    }
    wert_ = Variant(*d);
    AblehnungMerken(false);
    return true;
}

bool TDBNumber::TextAnnehmbar() const
{
    if (text().trimmed().isEmpty() || text() == anzeigetext())
        return true;
    const std::optional<double> d = TextLesen(text(), DecimalPoint, Separator);
    return d && *d >= MinValue && *d <= MaxValue;
}

void TDBNumber::focusInEvent(QFocusEvent* e)
{
    // Shown in the edit format first: the selection of a field entered by keyboard covers it. A
    // text the field refused stays for the correction.
    if (!ZeigtAbgelehntenText())
        Anzeigen();
    TDBFeld::focusInEvent(e);
}

void TDBNumber::focusOutEvent(QFocusEvent* e)
{
    TDBFeld::focusOutEvent(e);
    if (Übernehmen())
        Anzeigen();
}

void TDBNumber::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        Übernehmen();
    TDBFeld::keyPressEvent(e);
}

// ----- date field -----------------------------------------------------------------------------

TDBDate::TDBDate(QWidget* parent) : TDBFeld(parent)
{
    setMaxLength(10);
}

TDBDate::~TDBDate()
{
    if (kalender_) {
        kalender_->disconnect(this);
        delete kalender_;
    }
}

bool TDBDate::zeichenErlaubt(QChar c) const
{
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-');
}

void TDBDate::SetValue(const Variant& wert)
{
    wert_ = wert.isNullOrEmpty() ? Variant::null() : Variant(wert.toDate());
    AblehnungMerken(false);
    Anzeigen();
}

void TDBDate::Anzeigen()
{
    const QString format = hasFocus() ? EditFormat : DisplayFormat;
    setText(wert_.isNull() ? QString() : Format(wert_, format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : format));
}

bool TDBDate::Übernehmen(bool melden)
{
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        wert_ = Variant::null();
        AblehnungMerken(false);
        return true;
    }
    // A text that is no date ("31.02.2026" included) is refused as a date outside the range is.
    const auto d = Date::parseGerman(t);
    if (!d || *d < MinDate || *d > MaxDate) {
        AblehnungMerken(true);
        if (melden && !signalsBlocked() && AblehnungZuMelden())
            emit InvalidRange();
        return false;
    }
    wert_ = Variant(*d);
    AblehnungMerken(false);
    return true;
}

bool TDBDate::TextAnnehmbar() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return true;
    const auto d = Date::parseGerman(t);
    return d && *d >= MinDate && *d <= MaxDate;
}

void TDBDate::focusInEvent(QFocusEvent* e)
{
    if (!ZeigtAbgelehntenText())
        Anzeigen();
    TDBFeld::focusInEvent(e);
}

void TDBDate::focusOutEvent(QFocusEvent* e)
{
    TDBFeld::focusOutEvent(e);
    if (Übernehmen())
        Anzeigen();
}

void TDBDate::keyPressEvent(QKeyEvent* e)
{
    // Enter on a refused date stops at the field: it is reported once (InvalidRange), the field
    // keeps the focus with its text selected for the correction, and the key goes on to nothing
    // else (no next field, no default button of the window).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !Übernehmen()) {
        if (hasFocus())
            selectAll();
        e->accept();
        return;
    }
    TDBFeld::keyPressEvent(e);
}

bool TDBDate::DropDownInhaltZeigen()
{
    if (isReadOnly())
        return false;
    Übernehmen();
    // A window of its own, ended with the field when that goes first.
    auto* kalender = new QCalendarWidget;
    kalender->setWindowFlags(Qt::Popup);
    kalender->setAttribute(Qt::WA_DeleteOnClose);
    kalender->setObjectName(objectName() + QStringLiteral(".Kalender"));
    kalender->setGridVisible(true);
    // The calendar shows in the field's font (the font of the panel the field lies on).
    kalender->setFont(font());
    // German month names, without week numbers. The week starts on Sunday, and the days are
    // headed by their two-letter names "So" to "Sa", in a row of their own above the days (the
    // locale's short names carry a point and are cut in a narrow calendar).
    kalender->setLocale(QLocale(QLocale::German, QLocale::Germany));
    kalender->setFirstDayOfWeek(Qt::Sunday);
    kalender->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    kalender->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    if (auto* spalten = qobject_cast<QBoxLayout*>(kalender->layout())) {
        auto* kopf = new QWidget(kalender);
        kopf->setObjectName(QStringLiteral("Tagesnamen"));
        auto* zeile = new QHBoxLayout(kopf);
        zeile->setContentsMargins(0, 0, 0, 0);
        zeile->setSpacing(0);
        for (const char* name : {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"}) {
            auto* tag = new QLabel(QString::fromLatin1(name), kopf);
            tag->setAlignment(Qt::AlignCenter);
            QFont f = tag->font();
            f.setBold(true);
            tag->setFont(f);
            zeile->addWidget(tag, 1);
        }
        spalten->insertWidget(1, kopf);
    }
    kalender->setMinimumDate(MinDate.toQDate());
    kalender->setMaximumDate(MaxDate.toQDate());
    const QDate start = wert_.isNull() ? QDate::currentDate() : wert_.toDate().toQDate();
    kalender->setSelectedDate(start);
    kalender_ = kalender;
    auto wählen = [this, kalender](QDate d) {
        if (d.isValid()) {
            SetValue(Variant(Date::fromQDate(d)));
            DataChanged = true;
        }
        kalender->close();
    };
    connect(kalender, &QCalendarWidget::clicked, this, wählen);
    connect(kalender, &QCalendarWidget::activated, this, wählen);
    connect(kalender, &QObject::destroyed, this, [this] {
        setFocus();
        emit CloseUp();
    });
    kalender->adjustSize();
    if (Kalendergröße.isValid())
        kalender->resize(Kalendergröße.expandedTo(kalender->minimumSizeHint()));
    kalender->move(mapToGlobal(QPoint(0, height())));
    kalender->show();
    kalender->setFocus();
    return true;
}

// ----- record navigator -----------------------------------------------------------------------

SSDBData::SSDBData(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMouseTracking(true);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    l->addWidget(knopf(3, QStringLiteral("|◀"), QStringLiteral("Erster")));
    l->addWidget(knopf(5, QStringLiteral("◀◀"), QStringLiteral("SeiteZurueck")));
    l->addWidget(knopf(7, QStringLiteral("◀"), QStringLiteral("Zurueck")));
    anzeige_ = new QLabel(this);
    anzeige_->setObjectName(QStringLiteral("Anzeige"));
    anzeige_->setAlignment(Qt::AlignCenter);
    anzeige_->setMinimumWidth(80);
    // The display takes the room the buttons leave; its text is shortened to fit it.
    anzeige_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    anzeige_->setMouseTracking(true);
    anzeige_->installEventFilter(this);
    l->addWidget(anzeige_, 1);
    teile_.emplace_back(anzeige_, 1);
    l->addWidget(knopf(8, QStringLiteral("▶"), QStringLiteral("Vor")));
    l->addWidget(knopf(6, QStringLiteral("▶▶"), QStringLiteral("SeiteVor")));
    l->addWidget(knopf(4, QStringLiteral("▶|"), QStringLiteral("Letzter")));
    // Bookmarks of rows, offered while a grid is bound.
    l->addWidget(knopf(16, QStringLiteral("◆"), QStringLiteral("LesezeichenSetzen")));
    l->addWidget(knopf(17, QStringLiteral("◇"), QStringLiteral("LesezeichenLoeschen")));
    l->addWidget(knopf(18, QStringLiteral("▶◆"), QStringLiteral("LesezeichenSpringen")));
    for (const auto& [w, teil] : teile_)
        if (teil >= 16)
            w->setVisible(false);
}

QToolButton* SSDBData::knopf(int teil, const QString& zeichen, const QString& name)
{
    auto* k = new QToolButton(this);
    k->setObjectName(name);
    k->setText(zeichen);
    k->setAutoRaise(true);
    knopfBreiteSetzen(k);
    k->setMouseTracking(true);
    k->installEventFilter(this);
    connect(k, &QToolButton::clicked, this, [this, teil] {
        if (grid_)
            Bewegen(teil);
        emit Clicked(teil);
    });
    teile_.emplace_back(k, teil);
    return k;
}

// The buttons are as narrow as their signs allow in their current font, leaving the room to the
// display's text.
void SSDBData::knopfBreiteSetzen(QToolButton* k)
{
    k->setFixedWidth(k->fontMetrics().horizontalAdvance(k->text()) + 12);
}

int SSDBData::HitTest(double x, double y) const
{
    const QPoint p{int(x), int(y)};
    for (const auto& [w, teil] : teile_)
        if (w->isVisible() ? w->geometry().contains(p) : false)
            return teil;
    return 0;
}

QString SSDBData::DisplayText() const
{
    return text_;
}

void SSDBData::SetDisplayText(const QString& text)
{
    text_ = text;
    anzeigeKürzen();
}

// A text wider than the display ends in "…" instead of being cut at both sides.
void SSDBData::anzeigeKürzen()
{
    const int breite = anzeige_->contentsRect().width();
    anzeige_->setText(breite > 0 ? anzeige_->fontMetrics().elidedText(text_, Qt::ElideRight, breite) : text_);
}

void SSDBData::GridBinden(TDBGrid* grid)
{
    for (auto& v : verbindungen_)
        QObject::disconnect(v);
    grid_ = grid;
    lesezeichen_.clear();
    for (const auto& [w, teil] : teile_)
        if (teil >= 16)
            w->setVisible(grid != nullptr);
    if (!grid)
        for (const auto& [w, teil] : teile_)
            w->setEnabled(true);
    if (grid) {
        verbindungen_[0] = connect(grid, &TDBGrid::RowColChange, this, [this] {
            positionZeigen();
            emit Reposition();
        });
        verbindungen_[1] = connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
            // New rows: bookmarks of rows that are gone go with them.
            if (grid_)
                std::erase_if(lesezeichen_, [this](const QByteArray& m) { return grid_->ZeileVonBookmark(m) < 0; });
            positionZeigen();
        });
    }
    positionZeigen();
}

long SSDBData::RecordCount() const
{
    return grid_ ? grid_->ZeilenAnzahl() : -1;
}

bool SSDBData::Bewegen(int teil)
{
    if (!grid_)
        return false;
    const long anzahl = grid_->ZeilenAnzahl();
    if (anzahl <= 0)
        return false;
    const long seite = Seitenschritt();
    const long aktuell = grid_->Row();
    long ziel = aktuell;
    switch (teil) {
    case 3: ziel = 0; break;
    case 4: ziel = anzahl - 1; break;
    case 5: ziel = aktuell - seite; break;
    case 6: ziel = aktuell < 0 ? seite - 1 : aktuell + seite; break;
    case 7: ziel = aktuell - 1; break;
    case 8: ziel = aktuell + 1; break;
    case 16:
    case 17: {
        const QByteArray marke = grid_->Bookmark();
        const auto it = std::find(lesezeichen_.begin(), lesezeichen_.end(), marke);
        if (marke.isEmpty() || (teil == 16) == (it != lesezeichen_.end()))
            return false;
        if (teil == 16)
            lesezeichen_.push_back(marke);
        else
            lesezeichen_.erase(it);
        positionZeigen();
        return true;
    }
    case 18: {
        // The next bookmarked row below the current one, after the last one the first.
        long nächste = -1, erste = -1;
        for (const QByteArray& m : lesezeichen_) {
            const long z = grid_->ZeileVonBookmark(m);
            if (z < 0)
                continue;
            if (erste < 0 || z < erste)
                erste = z;
            if (z > aktuell && (nächste < 0 || z < nächste))
                nächste = z;
        }
        ziel = nächste >= 0 ? nächste : erste;
        if (ziel < 0)
            return false;
        break;
    }
    default: return false;
    }
    ziel = std::clamp(ziel, 0L, anzahl - 1);
    if (ziel == aktuell)
        return false;
    grid_->SetRow(ziel);
    grid_->scrollTo(grid_->currentIndex());
    return true;
}

void SSDBData::positionZeigen()
{
    if (!grid_)
        return;
    const long anzahl = grid_->ZeilenAnzahl();
    const long zeile = grid_->Row();
    const int spalte = DataField.isEmpty() ? -1 : grid_->SpaltenIndex(DataField);
    SetDisplayText(spalte >= 0 && zeile >= 0 ? grid_->CellText(spalte, grid_->ZeilenBookmark(zeile)) : QString());
    for (const auto& [w, teil] : teile_) {
        if (teil == 3 || teil == 5 || teil == 7)
            w->setEnabled(anzahl > 0 && zeile != 0);
        else if (teil == 4 || teil == 6 || teil == 8)
            w->setEnabled(anzahl > 0 && zeile != anzahl - 1);
        else if (teil == 16 || teil == 17)
            w->setEnabled(zeile >= 0
                          && (std::find(lesezeichen_.begin(), lesezeichen_.end(), grid_->Bookmark()) != lesezeichen_.end()) == (teil == 17));
        else if (teil == 18)
            w->setEnabled(!lesezeichen_.empty());
    }
}

bool SSDBData::eventFilter(QObject* o, QEvent* e)
{
    if (o == anzeige_ && (e->type() == QEvent::Resize || e->type() == QEvent::FontChange))
        anzeigeKürzen();
    else if (e->type() == QEvent::FontChange && o != anzeige_)
        if (auto* k = qobject_cast<QToolButton*>(o))
            knopfBreiteSetzen(k);
    if (e->type() == QEvent::MouseMove) {
        auto* w = static_cast<QWidget*>(o);
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = w->mapTo(this, m->position().toPoint());
        emit MouseMove(int(m->buttons()), (m->modifiers().toInt() >> 25) & 7, p.x(), p.y());
    }
    return QFrame::eventFilter(o, e);
}

void SSDBData::mouseMoveEvent(QMouseEvent* e)
{
    // Moves over a part were reported by the filter; a part that ignores them passes them here.
    if (!childAt(e->position().toPoint()))
        emit MouseMove(int(e->buttons()), (e->modifiers().toInt() >> 25) & 7, e->position().x(), e->position().y());
    QFrame::mouseMoveEvent(e);
}

// ----- panel ----------------------------------------------------------------------------------

C1Elastic::C1Elastic(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("Caption"));
    l->addWidget(text_);
}

QString C1Elastic::Caption() const
{
    return text_->text();
}

void C1Elastic::SetCaption(const QString& text)
{
    text_->setText(text);
}

void C1Elastic::SetAlignment(Qt::Alignment ausrichtung)
{
    text_->setAlignment(ausrichtung | Qt::AlignVCenter);
}
