// The case scripts/memcheck-fenster must report (its self-check, --selbstpruefung): a window whose
// first control shows a box while the window is being shown. The box runs the event loop, which
// delivers the deferred deletion of the window's second control, and Qt, still showing the
// window's children, then reads the freed control. Only the stack that freed it holds the
// program's own code (the box of platform/ui); the read and the allocation are Qt's and this
// file's. Never run by CTest: the fault is made on purpose, for valgrind to see.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/Meldungen.h"

namespace {

// A control that shows a box when it is shown.
class Meldendes : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void showEvent(QShowEvent* e) override
    {
        QLabel::showEvent(e);
        MsgBox(QStringLiteral("Hinweis beim Zeigen"));
    }
};

} // namespace

TEST(Speicherprobe, LoeschungWaehrendDesZeigens)
{
    QWidget fenster;
    new Meldendes(QStringLiteral("erstes"), &fenster);
    auto* zweites = new QLabel(QStringLiteral("zweites"), &fenster);
    // Hidden, so that Qt only reads it on its way past (it would call into the freed control
    // if it were to be shown too).
    zweites->hide();
    zweites->deleteLater();   // outside any loop: the next loop that runs frees it
    fenster.show();
    EXPECT_TRUE(fenster.isVisible());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The box is a dialog that closes itself once its loop runs.
    Meldungsanzeige anzeige;
    anzeige.bildschirm = [] { return true; };
    anzeige.meldung = [](const QString& text, int, const QString& titel) {
        QDialog box;
        box.setWindowTitle(titel);
        new QLabel(text, &box);
        QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
        return vbOK;
    };
    MeldungsanzeigeSetzen(anzeige);
    return RUN_ALL_TESTS();
}
