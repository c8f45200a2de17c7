#pragma once
// A tool tip with a title and an icon attached to one control: it shows while the mouse rests on
// the control, one line per line of the text, and stays up to 32 seconds. Releasing the object
// removes its tip from the control.
#include <QObject>
#include <QPointer>
#include <QString>

#include "comdlg/ComDlgExport.h"

class QLabel;
class QTimer;
class QWidget;

namespace comdlg {

// The tip window and its watch over the control (objectName "Tipfenster"; "Tiptitel", "Tiptext").
class QZCOMDLG_EXPORT Tipfenster : public QObject {
    Q_OBJECT
public:
    Tipfenster(QWidget* control, const QString& text, const QString& titel, int icon);
    ~Tipfenster() override;
    QWidget* Fenster() const { return fenster_; }
    QWidget* Control() const { return control_; }
    void Zeigen(const QPoint& global);
    void Verbergen();
    // How long the tip stays visible.
    static constexpr int Anzeigedauer = 32000;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    QPointer<QWidget> control_;
    QWidget* fenster_ = nullptr;
    QTimer* uhr_ = nullptr;
};

class QZCOMDLG_EXPORT clsTooltip {
public:
    clsTooltip() = default;
    ~clsTooltip();
    clsTooltip(const clsTooltip&) = delete;
    clsTooltip& operator=(const clsTooltip&) = delete;

    // Attaches a tip to the control. Lines are separated by CR (or CR LF, LF). Icon: 0 none,
    // 1 information, 2 warning, 3 error. A second call attaches a further tip and keeps only
    // the new one; the earlier one stays with its control.
    void DisplayTooltip(QWidget* control, const QString& text, const QString& titel = QString(), int icon = 0);
    Tipfenster* Tip() const { return tip_; }

private:
    QPointer<Tipfenster> tip_;
};

} // namespace comdlg
