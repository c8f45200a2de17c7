#pragma once
// Tab control (SSTab) and option set (Optionsgruppe): a QTabWidget whose current tab is `Tab`,
// and a group of option buttons whose `Value` is the index of the chosen one (-1 for none).
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>

class SSTab : public QTabWidget {
    Q_OBJECT
public:
    explicit SSTab(QWidget* parent = nullptr) : QTabWidget(parent) {}
    int Tab() const { return currentIndex(); }
    void SetTab(int index) { setCurrentIndex(index); }
    QString TabCaption(int index) const { return tabText(index); }
    void SetTabCaption(int index, const QString& text) { setTabText(index, text); }
    bool TabEnabled(int index) const { return isTabEnabled(index); }
    void SetTabEnabled(int index, bool an) { setTabEnabled(index, an); }
};

class Optionsgruppe : public QGroupBox {
    Q_OBJECT
public:
    // The options stand below one another, or side by side with Qt::Horizontal.
    explicit Optionsgruppe(QWidget* parent = nullptr, Qt::Orientation richtung = Qt::Vertical);
    // Appends an option; its index is its position from 0. objectName = name + index.
    QRadioButton* OptionAnfügen(const QString& text);
    // An option with the code it stands for ("0"/"-1", "B", "U", "N", "S"): the value the set
    // stores, whatever the order the options are shown in.
    QRadioButton* OptionAnfügen(const QString& text, const QString& code);
    QString Code(int index) const;
    // Gives an option another code (a set whose options swap their meaning on the screen).
    void CodeÄndern(int index, const QString& code);
    // The code of the chosen option; empty when none is chosen.
    QString CodeWert() const { return Code(Value()); }
    // Chooses the first option of exactly that code (letter case counts); false and the choice
    // unchanged when no option has it.
    bool CodeSetzen(const QString& code);
    int Value() const { return gruppe_.checkedId(); }
    void SetValue(int index);
    int Anzahl() const { return int(gruppe_.buttons().size()); }

signals:
    void Click(int index);

private:
    QButtonGroup gruppe_;
    QStringList codes_;
};
