#include "ui/message/RichMessageBubbleColumn.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A shown child with nothing in it yet (cards still resolving): no size of its own.
class EmptyChild final : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {0, 0}; }
};

TEST(RichMessageBubbleColumn, AShownChildWithNothingInItLiesOverNoSibling)
{
    QWidget bubble;
    auto *column = new RichMessageBubbleColumn(Qt::AlignLeft, 6);
    bubble.setLayout(column);
    auto *above = new QPushButton(QStringLiteral("Receipt"));
    auto *empty = new EmptyChild;
    auto *below = new QPushButton(QStringLiteral("Retry"));
    column->addWidget(above);
    column->addWidget(empty);
    column->addWidget(below);
    bubble.resize(400, bubble.heightForWidth(400));
    bubble.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bubble));

    // Given a frame, not left at the default 640 by 480 over the others.
    EXPECT_EQ(empty->height(), 0);
    EXPECT_LE(empty->width(), 400);
    EXPECT_EQ(bubble.childAt(above->geometry().center()), above);
    EXPECT_EQ(bubble.childAt(below->geometry().center()), below);
    // It takes no room and no spacing either.
    EXPECT_EQ(below->y(), above->height() + 6);

    // A hidden child keeps out of the arrangement altogether.
    empty->hide();
    below->hide();
    EXPECT_EQ(bubble.heightForWidth(400), above->height());
}

} // namespace
} // namespace quorell
