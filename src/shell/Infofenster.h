#pragma once
// The about box: program name, version and release, the maker's lines and the state of the report
// engine. Shown as start screen while the program starts and by the command "Infoüber".
#include <QDialog>

class QLabel;
class QPushButton;

class about : public QDialog {
    Q_OBJECT
public:
    explicit about(QWidget* parent = nullptr);

    // Shows or hides the button "Weiter" (hidden on the start screen).
    void WeiterZeigen(bool an);

    QLabel* Label1;
    QPushButton* Command1;   // "Weiter"

protected:
    void keyPressEvent(QKeyEvent* ev) override;
};

// The text of the box for a report-engine version (-1 not yet determined, 0 missing).
QString InfoText(int druckmodulVersion);
