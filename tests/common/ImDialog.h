#pragma once
// Serves a modal window from inside its own event loop, for the window tests.
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

// Runs `bedienen` on the active modal window once `bereit` holds for it (the window expected, for
// example, active and holding the focus). The check runs from the event loop every few
// milliseconds, so that a modal exec() begun after this call is served from inside its own loop,
// however long a busy machine takes to get there. A window that is not ready within 60 s fails the
// test, naming `was`, and the modal window then open is closed, so that its exec() returns. A wait
// still pending when the test ends fails that test. Deleting the returned object ends the wait
// without a verdict.
QPointer<QObject> SobaldModal(const QString& was, std::function<bool(QWidget&)> bereit, std::function<void(QWidget&)> bedienen);

// Runs `bedienen` on the modal dialog named `name` as soon as it shows; a dialog still open
// afterwards is cancelled. One that never shows fails the test.
void ImDialog(const QString& name, std::function<void(QDialog&)> bedienen);
