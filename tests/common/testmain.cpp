// Test main shared by all test binaries: a QApplication on the offscreen platform, so that
// window tests can live beside logic tests, then GoogleTest.
//
// CTest runs every test case in a process of its own, many at once. Each process works in a
// fresh folder of its own: the temporary folder and the user's settings and data folders point
// into it, so cases running side by side never share a file, and the folder goes at the end.
#include <cstdio>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui/fenster/Meldungsfenster.h"

namespace {

QtMessageHandler g_vorheriger = nullptr;

// On the screenless test platform a message box, input box or popup menu that no script answers is not shown but
// reported as a critical message; in a test that is a failure, never a silent default answer.
void BoxOhneSkriptPrüfen(QtMsgType typ, const QMessageLogContext& kontext, const QString& text)
{
    if (typ == QtCriticalMsg
        && (text.startsWith(QStringLiteral("Meldung ohne Bildschirm")) || text.startsWith(QStringLiteral("Eingabe ohne Bildschirm"))
            || text.startsWith(QStringLiteral("Popup ohne Bildschirm"))))
        ADD_FAILURE() << "box shown without a script of answers: " << text.toStdString();
    if (g_vorheriger)
        g_vorheriger(typ, kontext, text);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool nurListe = false;
    for (int i = 1; i < argc; ++i)
        nurListe = nurListe || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::optional<QTemporaryDir> lauf;
    if (!nurListe) {
        lauf.emplace(QDir::tempPath() + QStringLiteral("/qzbuch-lauf-XXXXXX"));
        if (!lauf->isValid()) {
            std::fprintf(stderr, "Kein temporärer Ordner für den Testlauf: %s\n", qPrintable(lauf->errorString()));
            return 2;
        }
        const QString ordner = lauf->path();
        for (const char* unter : {"tmp", "config", "data", "cache", "share"})
            QDir(ordner).mkpath(QString::fromLatin1(unter));
        qputenv("TMPDIR", QFile::encodeName(ordner + QStringLiteral("/tmp")));
        // The delivered files a case sees: none unless it names a folder of its own, whatever the
        // build has put beside the test programs.
        qputenv("QZBUCH_SHARE", QFile::encodeName(ordner + QStringLiteral("/share")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ordner + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(ordner + QStringLiteral("/data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(ordner + QStringLiteral("/cache")));
    }
    g_vorheriger = qInstallMessageHandler(BoxOhneSkriptPrüfen);
    QApplication app(argc, argv);
    MeldungsfensterInstallieren();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
