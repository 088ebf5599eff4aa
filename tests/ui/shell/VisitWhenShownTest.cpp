#include "ui/shell/VisitWhenShown.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

class VisitWhenShownTest : public ::testing::Test
{
protected:
    VisitWhenShownTest()
    {
        window.resize(320, 200);
        child = new QWidget(&window);
        child->setGeometry(10, 10, 100, 50);
    }

    void watch(QWidget &widget)
    {
        visitWhenShown(widget, [this] { ++visits; });
    }

    static void showAndWait(QWidget &shown)
    {
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    }

    // Deleted readers are really gone, and nothing else is left on the widget.
    static int objectsLeftOn(const QWidget &widget)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(widget.findChildren<QObject *>(Qt::FindDirectChildrenOnly).size());
    }

    QWidget window;
    QWidget *child;
    int visits = 0;
};

TEST_F(VisitWhenShownTest, AWidgetAlreadyOnScreenIsVisitedAtOnceAndOnlyOnce)
{
    showAndWait(window);
    watch(*child);
    EXPECT_EQ(visits, 1);
    window.hide();
    showAndWait(window);
    child->hide();
    child->show();
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(objectsLeftOn(*child), 0);
}

TEST_F(VisitWhenShownTest, AHiddenWindowIsVisitedWhenItFirstComesOnScreen)
{
    watch(*child);
    QCoreApplication::processEvents();
    EXPECT_EQ(visits, 0);
    showAndWait(window);
    EXPECT_EQ(visits, 1);
    window.hide();
    showAndWait(window);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(objectsLeftOn(*child), 0);
}

TEST_F(VisitWhenShownTest, AHiddenWidgetInAVisibleWindowWaitsUntilItIsShown)
{
    child->hide();
    showAndWait(window);
    watch(*child);
    EXPECT_EQ(visits, 0);
    child->show();
    EXPECT_EQ(visits, 1);
}

TEST_F(VisitWhenShownTest, AWidgetThatLeavesItsWindowBeforeItShowsIsNotVisitedThere)
{
    watch(*child);
    auto moved = std::unique_ptr<QWidget>(child);
    moved->setParent(nullptr);
    showAndWait(window);
    EXPECT_EQ(visits, 0);

    // In a window of its own, it is visited when that one shows.
    QWidget other;
    other.resize(200, 100);
    moved->setParent(&other);
    moved->show();
    QWidget *inOther = moved.release();
    EXPECT_EQ(visits, 0);
    showAndWait(other);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(objectsLeftOn(*inOther), 0);
}

TEST_F(VisitWhenShownTest, AWidgetDeletedBeforeItsWindowShowsLeavesNothingBehind)
{
    watch(*child);
    delete child;
    showAndWait(window);
    window.hide();
    showAndWait(window);
    EXPECT_EQ(visits, 0);
}

} // namespace
} // namespace quorell
