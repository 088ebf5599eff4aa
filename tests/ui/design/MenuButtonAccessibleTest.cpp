#include "ui/design/MenuButtonAccessible.h"

#include "tests/support/Async.h"
#include "tests/ui/KeyboardStops.h"

#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

template <typename Button>
class MenuButtonAccessible : public testing::Test
{
};

// A tool button, and a push button, whose menu opens on press.
using MenuButtons = testing::Types<QToolButton, QPushButton>;
TYPED_TEST_SUITE(MenuButtonAccessible, MenuButtons);

// A screen reader's Press and ShowMenu on a button whose menu opens on
// press open the menu, after the call has returned: the reader is never
// held while the menu is open.
TYPED_TEST(MenuButtonAccessible, PressAndShowMenuOpenTheMenuAfterTheCallReturns)
{
    QWidget window;
    auto *button = new TypeParam(&window);
    button->setText(QStringLiteral("&Sort"));
    auto *menu = new QMenu(button);
    menu->addAction(QStringLiteral("By date"));
    button->setMenu(menu);
    // Read before it opens its menu on press, as a button named at once is.
    ASSERT_NE(QAccessible::queryAccessibleInterface(button), nullptr);
    opensMenuOnPress(*button);
    (new QVBoxLayout(&window))->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(test::accessibleRoleOf(*button), QAccessible::ButtonMenu);
    EXPECT_EQ(test::accessibleNameOf(*button), QStringLiteral("Sort"));
    int shown = 0;
    // The menu's own loop runs inside the pass that opens it: it closes
    // itself there, once seen.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&shown, menu] {
        ++shown;
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    });
    for (const QString &action :
        {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
        const int before = shown;
        ASSERT_TRUE(test::doAccessibleAction(*button, action)) << action.toStdString();
        EXPECT_EQ(shown, before) << action.toStdString() << ": not inside the call";
        ASSERT_TRUE(test::pumpUntil([&] { return shown == before + 1 && !menu->isVisible(); })) << action.toStdString();
    }
}

} // namespace
} // namespace quorell
