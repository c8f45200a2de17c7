#pragma once
// Keys as the user types them: every key goes to the control that has the focus at that moment,
// and a run of fields is typed by moving on with Enter, as the windows' key rules move the focus.
#include <map>

#include <QApplication>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace tasten {

inline QWidget* Fokus()
{
    return QApplication::focusWidget();
}

// The named control that has the focus (a lookup's text box counts as its lookup).
inline QString Fokusname()
{
    QWidget* w = Fokus();
    if (w && w->objectName().isEmpty() && w->parentWidget())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// Each character goes to the control that has the focus when it is typed (a grid hands the keys
// after the first to the cell editor the first one opened). A letter beyond ASCII ("ä", "€") comes
// as the German keyboard gives it: a key event that carries the letter as its text.
inline void Tippen(const QString& text)
{
    for (const QChar c : text) {
        ASSERT_NE(Fokus(), nullptr);
        if (c.unicode() < 128)
            QTest::keyClicks(Fokus(), QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, Fokus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QApplication::processEvents();
    }
}

inline void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    ASSERT_NE(Fokus(), nullptr);
    QTest::keyClick(Fokus(), taste, mod);
    QApplication::processEvents();
}

// From the focused control on, types into each control reached what `eingaben` holds for its
// name (a text, "<Rechts>"/"<Links>" for an arrow key, "<Leeren>" before a text that replaces the
// field's content), and moves on with Enter, until the control `ziel` has the focus. Fails after
// 60 steps.
inline void Durchtippen(const std::map<QString, QString>& eingaben, const QString& ziel)
{
    for (int schritt = 0; schritt < 60; ++schritt) {
        const QString name = Fokusname();
        if (name == ziel)
            return;
        if (const auto it = eingaben.find(name); it != eingaben.end()) {
            if (it->second.startsWith(QLatin1String("<Rechts>"))) {
                for (int i = 0; i < it->second.count(QLatin1String("<Rechts>")); ++i)
                    Taste(Qt::Key_Right);
            } else if (it->second == QLatin1String("<Links>")) {
                Taste(Qt::Key_Left);
            } else if (it->second.startsWith(QLatin1String("<Leeren>"))) {
                Taste(Qt::Key_A, Qt::ControlModifier);
                Taste(Qt::Key_Backspace);
                Tippen(it->second.mid(8));
            } else {
                Tippen(it->second);
            }
        }
        Taste(Qt::Key_Return);
    }
    FAIL() << "the focus never reached " << ziel.toStdString() << ", it is in " << Fokusname().toStdString();
}

}  // namespace tasten
