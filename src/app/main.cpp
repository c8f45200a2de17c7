// Entry of the program qzbuch.
#include <QApplication>

#include "shell/MDIForm1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qzbuch"));
    MDIForm1 hauptfenster;
    hauptfenster.show();
    return QApplication::exec();
}
