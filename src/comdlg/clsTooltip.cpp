/*
 * Shows a control's tip in a window of its own instead of Qt's built-in one. clsTooltip creates a
 * Tipfenster, which builds its window once and then watches the control through an event filter. A
 * tool tip event on the control shows the window. Leaving, pressing or hiding the control, or the
 * timer running out, hides it again.
 */
#include "comdlg/clsTooltip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace comdlg {

Tipfenster::Tipfenster(QWidget* control, const QString& text, const QString& titel, int icon)
    : QObject(control)
    , control_(control)
{
    // The window has no parent, so nothing but the destructor frees it; the Tipfenster itself is a
    // child of the control and goes with it.
    fenster_ = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    fenster_->setObjectName(QStringLiteral("Tipfenster"));
    fenster_->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = fenster_->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, Qt::black);
    fenster_->setPalette(pal);
    fenster_->setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(fenster_);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* kopf = new QHBoxLayout;
    QStyle::StandardPixmap bild = QStyle::SP_MessageBoxInformation;
    if (icon == 2)
        bild = QStyle::SP_MessageBoxWarning;
    else if (icon == 3)
        bild = QStyle::SP_MessageBoxCritical;
    if (icon >= 1 && icon <= 3) {
        auto* symbol = new QLabel(fenster_);
        symbol->setObjectName(QStringLiteral("Tipsymbol"));
        symbol->setPixmap(QApplication::style()->standardIcon(bild).pixmap(16, 16));
        kopf->addWidget(symbol);
    }
    auto* titelLabel = new QLabel(titel, fenster_);
    titelLabel->setObjectName(QStringLiteral("Tiptitel"));
    QFont fett = titelLabel->font();
    fett.setBold(true);
    titelLabel->setFont(fett);
    titelLabel->setVisible(!titel.isEmpty());
    kopf->addWidget(titelLabel, 1);
    layout->addLayout(kopf);

    QString zeilen = text;
    // CR LF must be replaced before the lone CR: "a\r\nb" would otherwise become "a\n\nb", with an
    // empty line between.
    zeilen.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    auto* textLabel = new QLabel(zeilen, fenster_);
    textLabel->setObjectName(QStringLiteral("Tiptext"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(false);   // lines break only where the text breaks them
    layout->addWidget(textLabel);

    uhr_ = new QTimer(this);
    uhr_->setSingleShot(true);
    connect(uhr_, &QTimer::timeout, this, &Tipfenster::Verbergen);
    if (control)
        control->installEventFilter(this);
}

Tipfenster::~Tipfenster()
{
    // The QPointer is null if the control is already being destroyed.
    if (control_)
        control_->removeEventFilter(this);
    delete fenster_;
}

void Tipfenster::Zeigen(const QPoint& global)
{
    fenster_->adjustSize();
    fenster_->move(global + QPoint(12, 16));
    fenster_->show();
    fenster_->raise();
    // Starting a running timer restarts it, so a repeated tip gets the full time again.
    uhr_->start(Anzeigedauer);
}

void Tipfenster::Verbergen()
{
    uhr_->stop();
    fenster_->hide();
}

bool Tipfenster::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == control_) {
        switch (ereignis->type()) {
        case QEvent::ToolTip:
            Zeigen(static_cast<QHelpEvent*>(ereignis)->globalPos());
            // Consumes the event, so Qt does not show its own tip as well; the cases below only
            // hide the window and let the control receive its event.
            return true;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            Verbergen();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(objekt, ereignis);
}

clsTooltip::~clsTooltip()
{
    // Null if the control has already deleted its tip, and then the delete does nothing.
    delete tip_.data();
}

void clsTooltip::DisplayTooltip(QWidget* control, const QString& text, const QString& titel, int icon)
{
    if (!control)
        return;
    tip_ = new Tipfenster(control, text, titel, icon);
}

} // namespace comdlg
