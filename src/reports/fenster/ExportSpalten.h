#pragma once
// "Ausgabespalten festlegen": which columns of an export source the text export writes, and in
// which order. The chooser reads and writes no settings; the data export window keeps the choice.
#include <array>

#include <QDialog>

class QListWidget;
class QPushButton;

class ExportSpalten : public QDialog {
public:
    explicit ExportSpalten(QWidget* parent = nullptr);
    // All column names and the current choice, each separated by ";".
    void pFeldListe(const QString& gesamt, const QString& benutzer);
    // The choice joined by ";"; after "Abbruch" the choice given in.
    QString mRückliste() const { return rückliste_; }

    void Knopf(int i);

    std::array<QListWidget*, 2> List1{};
    std::array<QPushButton*, 8> Commask{};

private:
    void Schalten();
    QString gesamt_, rückliste_;
};
