#include "shell/MDIForm1.h"

#include <QMdiArea>

#include "base/Programm.h"

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(Programmtitel());
    mdi_->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(mdi_);
}
