#pragma once
// The drop-down editing window of a text field: a button at the field's right end, Alt+Down or F4
// in the field, opens a larger editing area under the field that holds the field's text, wrapped
// over several lines. Enter (or a click outside it) closes it with acceptance: its text, line
// breaks turned into blanks, becomes the field's text and the focus returns to the field. Esc
// closes it and the field keeps its text.
#include <QObject>
#include <QPointer>
#include <QSize>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class Aufklappeditor : public QObject {
    Q_OBJECT
public:
    // Attaches itself to the field (and is owned by it).
    explicit Aufklappeditor(QLineEdit* feld);

    // Size of the editing window as multiples of the field's width and height, taken each time it
    // opens (so that it follows the field's layout); 1 and 3 unless set.
    void GrößeSetzen(double breite, double höhe)
    {
        breite_ = breite;
        höhe_ = höhe;
    }
    // The size it opens with for the field as it is now, in pixels (before it is kept on the screen).
    QSize Größe() const;

    void Öffnen();
    void Schließen(bool übernehmen);
    bool Offen() const;

    // The editing window and its text area (named "<field>Aufklapp" and "<field>AufklappText").
    QFrame* Fenster() const { return fenster_; }
    QPlainTextEdit* Text() const { return text_; }
    QToolButton* Knopf() const { return knopf_; }

signals:
    // After closing: whether the text was taken into the field.
    void Geschlossen(bool übernommen);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void Übernehmen();

    QLineEdit* feld_;
    QPointer<QFrame> fenster_;
    QPlainTextEdit* text_ = nullptr;
    QToolButton* knopf_ = nullptr;
    double breite_ = 1, höhe_ = 3;
    bool schließt_ = false;
};
