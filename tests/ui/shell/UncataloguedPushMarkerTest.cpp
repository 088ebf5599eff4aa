#include "ui/shell/UncataloguedPushMarker.h"

#include "viewmodels/shell/UncataloguedPushes.h"

#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A stack with its registry and a root page, on screen.
class UncataloguedPushMarkerTest : public ::testing::Test
{
protected:
    UncataloguedPushMarkerTest()
    {
        stack.resize(200, 120);
        stack.addWidget(new QWidget);
        stack.show();
    }

    // Pushes a marked page the way a plain link does, and shows it.
    QWidget *pushMarked(QStackedWidget &onto)
    {
        auto *page = new QWidget;
        marksUncataloguedPush(*page);
        onto.setCurrentIndex(onto.addWidget(page));
        return page;
    }

    UncataloguedPushes pushes;
    QStackedWidget stack;
};

TEST_F(UncataloguedPushMarkerTest, APushedPageRegistersEachShowingOnceAndDiesWithItsPage)
{
    setUncataloguedPushes(stack, &pushes);
    QWidget *detail = pushMarked(stack);
    ASSERT_TRUE(detail->isVisible());
    EXPECT_TRUE(pushes.hasLiveEntry());

    // Back to the root and forth again: one entry for the one page.
    stack.setCurrentIndex(0);
    stack.setCurrentWidget(detail);
    EXPECT_EQ(pushes.tokens().size(), 1);

    // Popped.
    stack.setCurrentIndex(0);
    delete detail;
    EXPECT_FALSE(pushes.hasLiveEntry());

    // The next push prunes the popped one.
    pushMarked(stack);
    EXPECT_EQ(pushes.tokens().size(), 1);
    EXPECT_TRUE(pushes.hasLiveEntry());
}

TEST_F(UncataloguedPushMarkerTest, PagesFindTheNearestRegistryAndNoneOutsideAStack)
{
    // No stack gives one: nothing is registered anywhere.
    QWidget *loose = pushMarked(stack);
    EXPECT_EQ(uncataloguedPushes(*loose), nullptr);
    EXPECT_TRUE(pushes.tokens().isEmpty());

    // A stack inside a stack: its pages find the inner registry.
    setUncataloguedPushes(stack, &pushes);
    UncataloguedPushes inner;
    auto *innerStack = new QStackedWidget;
    setUncataloguedPushes(*innerStack, &inner);
    innerStack->addWidget(new QWidget);
    stack.setCurrentIndex(stack.addWidget(innerStack));
    QWidget *innerDetail = pushMarked(*innerStack);
    EXPECT_EQ(uncataloguedPushes(*innerDetail), &inner);
    EXPECT_TRUE(inner.hasLiveEntry());
    EXPECT_FALSE(pushes.hasLiveEntry());

    // A registry that goes away leaves its stack without one.
    {
        UncataloguedPushes shortLived;
        setUncataloguedPushes(*innerStack, &shortLived);
    }
    EXPECT_EQ(uncataloguedPushes(*innerDetail), nullptr);
}

} // namespace
} // namespace quorell
