// The checked plain table: a window closed while the message of a refused cell is up.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/ui/Meldungen.h"
#include "ui/Prueftabelle.h"
#include "testutil.h"

namespace {

QString T(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

// A window closed while the message of its table's refused cell is up (close(), not a deferred
// deletion, as the window manager's close box closes it) releases the cell's editor: the editor and
// the window go only once the box is answered and the table's commit has ended, so that nothing is
// used after it is freed.
TEST(Prüftabelle, AWindowClosedBehindTheMessageKeepsTheEditorUntilTheAnswer)
{
    QPointer<QWidget> fenster = new QWidget;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    auto* t = new Prüftabelle(fenster);
    t->setRowCount(3);
    t->setColumnCount(2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            t->setItem(r, c, new QTableWidgetItem(T("Feld %1").arg(r * 2 + c)));
    int prüfungen = 0;
    t->Prüfung = [&](int, int, const QString& text) {
        ++prüfungen;
        return text.contains(u'|') ? T("Das Zeichen \"|\" kann nicht verwendet werden.\r\rIhre Eingabe: ") + text : QString();
    };
    (new QVBoxLayout(fenster))->addWidget(t);
    fenster->resize(400, 300);
    fenster->show();
    fenster->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster, 60000));
    t->setFocus();
    t->setCurrentCell(1, 1);
    testutil::EreignisseAbarbeiten();
    QTest::keyClicks(t, T("a"));   // the first key opens the cell's editor
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(t->indexWidget(t->currentIndex()));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, T("|b"));
    ASSERT_EQ(editor->text(), T("a|b"));
    int boxen = 0;
    bool editorDa = false;
    Meldungsanzeige vorher = MeldungsanzeigeSetzen({});
    Meldungsanzeige a = vorher;
    a.bildschirm = [] { return true; };
    a.meldung = [&](const QString&, int, const QString&) {
        ++boxen;
        // As the box's own event loop would: the close, then the deletions it asked for.
        fenster->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editorDa = editor;
        return int(vbOK);
    };
    MeldungsanzeigeSetzen(a);
    QTest::keyClick(editor, Qt::Key_Down);
    MeldungsanzeigeSetzen(vorher);
    EXPECT_EQ(boxen, 1);
    EXPECT_GE(prüfungen, 1);
    EXPECT_TRUE(editorDa) << "the editor was freed while its cell was being taken";
    testutil::EreignisseAbarbeiten();
    EXPECT_FALSE(fenster) << "the closed window stayed";
    EXPECT_FALSE(editor);
}
