#pragma once
// A design frame of the booking entry mask: a read-only text box with a sizing border laid over
// one element. The arrow keys move it (Shift 10, Ctrl 100 twips) or size it (Alt); the mouse, with
// any button, drags it. Its rectangle is kept in twips, so that a step finer than a pixel is kept.
#include <QLineEdit>
#include <QPoint>

#include "booking/Maskengestaltung.h"

class Maskenrahmen : public QLineEdit {
public:
    Maskenrahmen(QWidget* parent, int nummer, int16_t element, const QString& text);
    int16_t Element = 0;
    // Set on the tab control's frame: a drag leaves the panel's automatic sizing off.
    bool GrößenänderungAus = false;
    Rahmenmaß Maß() const { return maß_; }
    void MaßSetzen(const Rahmenmaß& m);
    bool Gezogen() const { return ziehen_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    Rahmenmaß maß_;
    bool ziehen_ = false;
    QPoint griff_;   // where the frame was taken, in its parent's pixels
    Rahmenmaß start_;
};
