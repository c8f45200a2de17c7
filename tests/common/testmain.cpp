// Test main shared by all test binaries: a QApplication on the offscreen platform, so that
// window tests can live beside logic tests, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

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
    g_vorheriger = qInstallMessageHandler(BoxOhneSkriptPrüfen);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
