#pragma once
// Serves a modal dialog from inside its own event loop, for the window tests.
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

// Runs `bedienen` on the modal dialog named `name` as soon as it shows; a dialog still open
// afterwards is cancelled. One that never shows fails the test.
inline void ImDialog(const QString& name, std::function<void(QDialog&)> bedienen, int versuche = 300)
{
    QTimer::singleShot(10, [name, bedienen, versuche] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name) {
            if (versuche > 0)
                ImDialog(name, bedienen, versuche - 1);
            else
                ADD_FAILURE() << name.toStdString() << " did not show";
            return;
        }
        // What the dialog queued for itself while it was shown (its first activation) comes first.
        QCoreApplication::sendPostedEvents(d, QEvent::MetaCall);
        bedienen(*d);
        if (d->isVisible())
            d->reject();
    });
}
