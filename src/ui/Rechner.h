#pragma once
// The calculator `Rechner`: the user types an arithmetic expression and sees its value as an
// amount while typing; "Übernehmen" hands the value to the input that called it. The value goes
// straight into that input, never through the clipboard or key strokes.
#include <array>
#include <optional>

#include <QDialog>
#include <QPlainTextEdit>

#include "base/Currency.h"

class QLabel;
class QPushButton;

// The expression input: takes only "(", ")", "*", "+", "-", ".", "/", digits, "=" and line
// breaks; "," becomes "."; pasted text is filtered the same way.
class Rechnerfeld : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Rechnerfeld(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
    static QString Gefiltert(const QString& text);

Q_SIGNALS:
    void EnterGedrueckt();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* quelle) override;
};

class Rechner : public QDialog {
    Q_OBJECT
public:
    explicit Rechner(QWidget* parent = nullptr);
    ~Rechner() override;

    // True enables "Übernehmen", False disables it.
    void Übernahme(bool an);
    // After "Übernehmen": the result text as shown ("3,33"); empty otherwise.
    QString Rückwert() const { return rückwert_; }
    // The last value that evaluated, or nothing.
    std::optional<Currency> Ergebnis() const { return ergebnis_; }

    Rechnerfeld* Text1;
    QLabel* C1Label1;
    std::array<QPushButton*, 3> commask{};   // 0 "Abbruch", 1 "Übernehmen", 2 "&Neu"

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void auswerten();
    void enter();

    std::optional<Currency> ergebnis_;
    QString rückwert_;
    bool geladen_ = false;
    bool escGedrückt_ = false;
};

// Shows the calculator modally for the input `feld` (which had the focus in the calling window)
// and, when the user takes the result over, puts its text into the input at the caret (replacing
// a selection) as typing would. `übernahme` false only lets the user calculate. Gives the focus
// back to the input. Returns the text handed over (empty when none).
QString RechnerAufrufen(QWidget* feld, bool übernahme, QWidget* eltern = nullptr);
