#pragma once
// Tab control (SSTab) and option set (Optionsgruppe): a QTabWidget whose current tab is `Tab`,
// and a group of option buttons whose `Value` is the index of the chosen one (-1 for none).
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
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
    explicit Optionsgruppe(QWidget* parent = nullptr);
    // Appends an option; its index is its position from 0. objectName = name + index.
    QRadioButton* OptionAnfügen(const QString& text);
    int Value() const { return gruppe_.checkedId(); }
    void SetValue(int index);
    int Anzahl() const { return int(gruppe_.buttons().size()); }

signals:
    void Click(int index);

private:
    QButtonGroup gruppe_;
};
