#pragma once
// Helpers of the button tests: a shown button on a host widget, its states and its pixels.
#include <memory>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWidget>

#include "xpbutton/QZXPButton.h"

namespace xptest {

// One pixel of the button's image as 0x00BBGGRR.
inline quint32 px(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return XPRgb(qRed(p), qGreen(p), qBlue(p));
}

// A host widget with one shown button of the given look in the fixed standard colours.
struct Knopf {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QZXPButton* b = nullptr;

    explicit Knopf(qint32 look, QSize groesse = {100, 30}, const QString& caption = QStringLiteral("Te&st"))
    {
        host->resize(groesse.width() + 20, groesse.height() + 20);
        b = new QZXPButton(host.get());
        b->setObjectName(QStringLiteral("Knopf"));
        b->setColorScheme(QZXPButton::ForceStandard);
        b->setButtonType(look);
        b->setCaption(caption);
        b->setGeometry(10, 10, groesse.width(), groesse.height());
        host->show();
    }
    const QImage& bild() const { return b->Bild(); }
    quint32 at(int x, int y) const { return px(b->Bild(), x, y); }
    int W() const { return b->width(); }
    int H() const { return b->height(); }
};

inline void sende(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButton knopf, Qt::MouseButtons knoepfe)
{
    QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), knopf, knoepfe, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The mouse moves onto the button (no button held).
inline void hover(QZXPButton* b, QPoint p = {-1, -1})
{
    if (p == QPoint(-1, -1))
        p = b->rect().center();
    sende(b, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}

inline void press(QZXPButton* b, Qt::MouseButton knopf = Qt::LeftButton, QPoint p = {-1, -1})
{
    if (p == QPoint(-1, -1))
        p = b->rect().center();
    sende(b, QEvent::MouseButtonPress, p, knopf, knopf);
}

inline void release(QZXPButton* b, Qt::MouseButton knopf = Qt::LeftButton, QPoint p = {-1, -1})
{
    if (p == QPoint(-1, -1))
        p = b->rect().center();
    sende(b, QEvent::MouseButtonRelease, p, knopf, Qt::NoButton);
}

inline void leave(QZXPButton* b)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(b, &e);
}

inline void focus(QZXPButton* b, bool in = true)
{
    QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(b, &e);
}

} // namespace xptest
