#include "app/MainWindow.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(MainWindow, OpensWithItsIdentifierAndDefaultSize)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.size(), QSize(820, 620));
}

TEST(MainWindow, TellsOnlyItsFirstShow)
{
    MainWindow window;
    int shown = 0;
    QObject::connect(&window, &MainWindow::firstShown, [&] { ++shown; });
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(shown, 1);
}
