// The resizing panel's placing of child controls at rectangles in percent of a reference size.
#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QLabel>
#include <QResizeEvent>

#include "platform/controls/Eingabefelder.h"

void C1Elastic::KindPlatzieren(QWidget* kind, const QRectF& prozent)
{
    if (!kind || kind->parentWidget() != this)
        return;
    auto platz = std::find_if(plätze_.begin(), plätze_.end(), [kind](const Platz& p) { return p.Kind == kind; });
    if (!(prozent.width() > 0)) {
        if (platz != plätze_.end())
            plätze_.erase(platz);
        return;
    }
    if (platz == plätze_.end())
        plätze_.push_back({kind, prozent});
    else
        platz->Prozent = prozent;
    KinderPlatzieren();
}

QRectF C1Elastic::KindProzent(const QWidget* kind) const
{
    for (const Platz& p : plätze_)
        if (p.Kind == kind)
            return p.Prozent;
    return {};
}

void C1Elastic::SetBezug(QWidget* bezug)
{
    bezug_ = bezug;
}

void C1Elastic::SetAutoSizeChildren(int16_t modus)
{
    autoSize_ = modus == 0 ? int16_t(0) : int16_t(7);
    if (autoSize_ == 7) {
        KinderPlatzieren();
        emit ResizeChildren();
    }
}

void C1Elastic::SetSchriftSkalierung(bool an)
{
    if (an == skalierung_)
        return;
    skalierung_ = an;
    if (!an) {
        setFont(schriftVorher_);
        return;
    }
    // A font the panel only inherits stays inherited once scaling is off again.
    schriftVorher_ = testAttribute(Qt::WA_SetFont) ? font() : QFont();
    grundschrift_ = font();
    grundpunkte_ = grundschrift_.pointSizeF() > 0 ? grundschrift_.pointSizeF() : QFontInfo(grundschrift_).pointSizeF();
    grundgröße_ = QSize();
    schriftSkalieren();
}

void C1Elastic::schriftSkalieren()
{
    if (!skalierung_ || !(grundpunkte_ > 0))
        return;
    const QWidget* bezug = bezug_ ? bezug_.data() : this;
    if (bezug->width() <= 0 || bezug->height() <= 0)
        return;
    if (!grundgröße_.isValid() || grundgröße_.isEmpty()) {
        grundgröße_ = bezug->size();
        return;
    }
    // The smaller ratio: a text grown with the panel still fits across and down.
    const double verhältnis = std::min(double(bezug->width()) / grundgröße_.width(), double(bezug->height()) / grundgröße_.height());
    QFont f = grundschrift_;
    f.setPointSizeF(std::clamp(grundpunkte_ * verhältnis, SchriftMinimum, SchriftMaximum));
    if (f != font() || !testAttribute(Qt::WA_SetFont))
        setFont(f);
}

void C1Elastic::KinderPlatzieren()
{
    const QWidget* bezug = bezug_ ? bezug_.data() : this;
    const double w = bezug->width(), h = bezug->height();
    // A panel without size keeps its children where they are.
    if (w <= 0 || h <= 0)
        return;
    // The font first: the labels are placed by the size of their text.
    schriftSkalieren();
    plätze_.erase(std::remove_if(plätze_.begin(), plätze_.end(), [](const Platz& p) { return p.Kind.isNull(); }), plätze_.end());
    for (const Platz& p : plätze_) {
        const QRectF& r = p.Prozent;
        const int links = int(std::lround(w * r.left() / 100)), oben = int(std::lround(h * r.top() / 100));
        const int breite = int(std::lround(w * r.width() / 100)), höhe = int(std::lround(h * r.height() / 100));
        p.Kind->setGeometry(links, oben, std::max(1, breite), std::max(1, höhe));
    }
    BeschriftungenPlatzieren();
}

Qt::Alignment C1Elastic::Ausrichtung(int16_t stil)
{
    if (stil < 0 || stil > 8)
        stil = 7;
    const Qt::Alignment waagrecht[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const Qt::Alignment senkrecht[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return waagrecht[stil / 3] | senkrecht[stil % 3];
}

void C1Elastic::SetBeschriftung(int16_t position, int16_t ausrichtung)
{
    beschriftungsposition_ = position >= 0 && position <= 3 ? position : int16_t(0);
    beschriftungsausrichtung_ = ausrichtung >= 0 && ausrichtung <= 8 ? ausrichtung : int16_t(7);
    BeschriftungenPlatzieren();
}

void C1Elastic::BeschriftungenPlatzieren()
{
    // A label stands a few pixels off its control: as tall as the control beside it, as wide as
    // the control above or below it, and never smaller than its text.
    constexpr int abstand = 3;
    const Qt::Alignment ausrichtung = Ausrichtung(beschriftungsausrichtung_);
    for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QWidget* kind = l->buddy();
        if (!kind || kind->parentWidget() != this)
            continue;
        const QRect g = kind->geometry();
        const QSize text = l->sizeHint();
        QRect r;
        switch (beschriftungsposition_) {
        case 1: r = QRect(g.left(), g.top() - abstand - text.height(), std::max(g.width(), text.width()), text.height()); break;
        case 2: r = QRect(g.right() + 1 + abstand, g.top(), text.width(), std::max(g.height(), text.height())); break;
        case 3: r = QRect(g.left(), g.bottom() + 1 + abstand, std::max(g.width(), text.width()), text.height()); break;
        default: r = QRect(g.left() - abstand - text.width(), g.top(), text.width(), std::max(g.height(), text.height())); break;
        }
        l->setAlignment(ausrichtung);
        l->setGeometry(r);
    }
}

void C1Elastic::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    if (autoSize_ == 0)
        return;
    KinderPlatzieren();
    emit ResizeChildren();
}
