// The resizing panel's placing of child controls at rectangles in percent of a reference size.
#include <algorithm>
#include <cmath>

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

void C1Elastic::KinderPlatzieren()
{
    const QWidget* bezug = bezug_ ? bezug_.data() : this;
    const double w = bezug->width(), h = bezug->height();
    // A panel without size keeps its children where they are.
    if (w <= 0 || h <= 0)
        return;
    plätze_.erase(std::remove_if(plätze_.begin(), plätze_.end(), [](const Platz& p) { return p.Kind.isNull(); }), plätze_.end());
    for (const Platz& p : plätze_) {
        const QRectF& r = p.Prozent;
        const int links = int(std::lround(w * r.left() / 100)), oben = int(std::lround(h * r.top() / 100));
        const int breite = int(std::lround(w * r.width() / 100)), höhe = int(std::lround(h * r.height() / 100));
        p.Kind->setGeometry(links, oben, std::max(1, breite), std::max(1, höhe));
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
