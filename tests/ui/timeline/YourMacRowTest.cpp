/*
 * Lays the row out in a real window 420 wide and checks its spoken name and the positions of its
 * three lines.
 */
#include "ui/timeline/YourMacRow.h"

#include "tests/ui/SavedGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(YourMacRow, ReadsAsOneElementWithItsThreeLinesInOrderAcrossTheFullWidth)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Without margins the panel must fill the whole 420, so its width can be compared with the
    // window's.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new YourMacRow;
    layout->addWidget(row);
    // The stretch takes the spare height of the window, so the row is not pulled taller.
    layout->addStretch(1);
    window.resize(420, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QWidget *panel = row->findChild<QWidget *>(QStringLiteral("your-mac-row"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->accessibleName(),
        QStringLiteral("Your computer, Not connected, Threads that need it are paused until it connects."));
    EXPECT_EQ(panel->width(), 420);
    const auto *title = row->findChild<QLabel *>(QStringLiteral("title"));
    const auto *state = row->findChild<QLabel *>(QStringLiteral("state"));
    const auto *detail = row->findChild<QLabel *>(QStringLiteral("detail"));
    EXPECT_EQ(state->text(), QStringLiteral("Not connected"));
    // Stacked 4 apart inside the 16 padding, text at the leading edge.
    const QPoint titleAt = title->mapTo(panel, QPoint(0, 0));
    EXPECT_EQ(titleAt, QPoint(16, 16));
    // bottom() is the last row inside the rectangle, hence the 1. A title at 16 that is 20 tall
    // has its bottom at 35, which puts the state at 40.
    EXPECT_EQ(state->y(), title->geometry().bottom() + 1 + 4);
    EXPECT_EQ(detail->y(), state->geometry().bottom() + 1 + 4);
    // The padding of 16 is taken off on both sides, which leaves 388.
    EXPECT_EQ(title->width(), 420 - 32);
    test::grabAndSave(window, QStringLiteral("YourMacRow"));
}

} // namespace
} // namespace quorell
