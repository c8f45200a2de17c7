#pragma once
// "Optionen PDF-Ausgabe": PDF version or PDF/A conformance, author, title, subject and JPEG
// quality of the client's PDF exports. "OK" writes the settings; "Abbruch" and closing write nothing.
#include <array>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class OptionenPDF : public QDialog {
public:
    explicit OptionenPDF(QWidget* parent = nullptr);
    // The caller's font for every control.
    void PDFOptAufruf(const QFont& schrift);

    void Knopf(int i);

    QLabel* ElasticOne2;
    QComboBox* Combo1;
    std::array<QLineEdit*, 3> PDFEinstellung{};
    QSpinBox* TDBNumber1;
    std::array<QPushButton*, 3> Command1{};
};
