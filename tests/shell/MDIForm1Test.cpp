/*
 * Builds and shows the main window once and checks its title and its still empty MDI area.
 */
#include <QMdiArea>
#include <gtest/gtest.h>

#include "shell/MDIForm1.h"

TEST(MDIForm1, ShowsEmptyMdiFrameWithProgramTitle)
{
    MDIForm1 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("QZ-Buch 36"));
    ASSERT_NE(form.findChild<QMdiArea*>(QStringLiteral("MDIArea")), nullptr);
    EXPECT_TRUE(form.mdiArea()->subWindowList().isEmpty());
}
