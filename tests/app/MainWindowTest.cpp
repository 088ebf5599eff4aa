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
