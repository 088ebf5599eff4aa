#include "ui/focus/KeyboardOpenedMenus.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

// A menu button whose menu starts with a separator and a greyed item, as
// the app's often do, in an active window watched as the app watches.
class KeyboardOpenedMenusTest : public ::testing::Test
{
protected:
    KeyboardOpenedMenusTest()
    {
        auto *column = new QVBoxLayout(&window);
        button = new QToolButton(&window);
        button->setText(QStringLiteral("Actions"));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setFocusPolicy(Qt::StrongFocus);
        menu = new QMenu(button);
        menu->addSection(QStringLiteral("Thread"));
        menu->addAction(QStringLiteral("Rename"))->setEnabled(false);
        first = menu->addAction(QStringLiteral("Pin"));
        menu->addAction(QStringLiteral("Delete"));
        button->setMenu(menu);
        column->addWidget(button);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // What the menu's current item was once it had opened, the menu then
    // closed; null when it never opened.
    QAction *activeOnceOpened(const std::function<void()> &open)
    {
        QAction *seen = nullptr;
        int ticks = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!menu->isVisible() || ++ticks < 3)
                return;
            seen = menu->activeAction();
            menu->close();
        });
        watch.start(10);
        open();
        QTest::qWaitFor([&] { return !menu->isVisible() && ticks >= 3; }, 5000);
        return seen;
    }

    QWidget window;
    QToolButton *button = nullptr;
    QMenu *menu = nullptr;
    QAction *first = nullptr;
    KeyboardOpenedMenus watching{*qApp};
};

TEST_F(KeyboardOpenedMenusTest, FromTheKeyboardTheMenuStartsOnItsChosenOrFirstItemAndFromThePointerOnNothing)
{
    button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(activeOnceOpened([&] { QTest::keyClick(button, Qt::Key_Space); }), first);
    EXPECT_EQ(activeOnceOpened([&] { QTest::mouseClick(button, Qt::LeftButton); }), nullptr);

    // A menu that picks opens on what is chosen.
    QAction *chosen = menu->actions().last();
    chosen->setCheckable(true);
    chosen->setChecked(true);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(activeOnceOpened([&] { QTest::keyClick(button, Qt::Key_Space); }), chosen);
}

} // namespace
} // namespace quorell
