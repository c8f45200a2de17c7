#pragma once
// The small dialog that shows or edits the VAT identification number and the remark of a booking.
// The caller presets it with Daten, shows it modally and calls Rückwert once, which hands the texts
// back and tells whether the dialog was cancelled. Closing it by the window's own button counts as
// "Abbruch".
#include <array>

#include <QDialog>
#include <QFont>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class EGFensterV17 : public QDialog {
public:
    explicit EGFensterV17(QWidget* parent = nullptr);

    // sText the VAT ID, sMemo the remark, mFnt the font of every control, fModus true = edit.
    void Daten(const QString& sText, const QString& sMemo, const QFont& mFnt, bool fModus);
    // True when cancelled; the current texts go into the two arguments.
    bool Rückwert(QString& sText, QString& sMemo) const;

    QLineEdit* Text1;
    QPlainTextEdit* Text2;
    QLabel* C1Label1;
    std::array<QPushButton*, 2> Command1{};   // 0 "Abbruch", 1 "OK"

    static constexpr int HilfeKontext = 117;

protected:
    void reject() override;

private:
    bool abgebrochen_ = true;
};
