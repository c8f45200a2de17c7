#pragma once
// The hints of the general options window: per control a title and lines, shown by the tool
// tips of the dialog library with the information icon; lines are joined by a single CR.
#include <vector>

#include <QString>
#include <QStringList>

struct Optionshinweis {
    QString Control;   // objectName of the control: "Check1(0)", "Speicherort(2)", "VSIndexTab1", …
    QString Titel;     // "Hinweis:", the tab control's "Optionen / Allgemeines"
    QStringList Zeilen;
    QString Text() const;
};

// Every hint in the order the window attaches them (the tab control's last).
const std::vector<Optionshinweis>& OptionenHinweise();
