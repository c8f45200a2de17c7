// Entry of the program qzbuch.
#include <QApplication>

#include "app/Programmfenster.h"
#include "shell/Programmstart.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qzbuch"));
    QApplication::setQuitOnLastWindowClosed(true);
    // Needs the QApplication above, and precedes Main so that the windows are registered when the
    // start runs.
    ProgrammfensterRegistrieren();
    // Main gets the arguments without the program name; if it returns false, the program ends with
    // code 0 and no event loop.
    if (!Main(QApplication::arguments().mid(1)))
        return 0;
    return QApplication::exec();
}
