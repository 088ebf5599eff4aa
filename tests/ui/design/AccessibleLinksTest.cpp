/*
 * Drives a label with two links as a screen reader and a keyboard user would. The label sits under
 * a line edit in a shown window, so the focus can enter it by Tab. The test first reads the
 * label's accessible children, then presses one through its action interface, then moves the
 * keyboard through the links and looks at which child claims the focus.
 */
#include "ui/design/AccessibleLinks.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A screen reader finds each of the label's links as a link of its own,
// follows it as a click does, and reads the one the keyboard is on.
TEST(AccessibleLinks, EachLinkIsALinkAChildOfTheLabel)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *label = new QLabel(&window);
    installAccessibleLabelLinks(*label);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The second link holds nested markup, so its name has to be joined from two differently
    // formatted pieces.
    label->setText(QStringLiteral("Agree to the <a href=\"x:terms\">Terms</a> and <a href=\"x:privacy\">Privacy "
                                  "<b>Policy</b></a>."));
    column->addWidget(before);
    column->addWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Agree to the Terms and Privacy Policy."));
    ASSERT_EQ(accessible->childCount(), 2);
    QStringList names;
    for (int index = 0; index < 2; ++index) {
        QAccessibleInterface *link = accessible->child(index);
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->parent(), accessible);
        EXPECT_EQ(accessible->indexOfChild(link), index);
        names.append(link->text(QAccessible::Name));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Terms"), QStringLiteral("Privacy Policy")}));

    QSignalSpy activated(label, &QLabel::linkActivated);
    accessible->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QSignalSpy::wait counts only signals that arrive after it starts, so the press must be
    // delivered from the event loop and not inside doAction.
    ASSERT_TRUE(activated.wait(1000));
    EXPECT_EQ(activated.first().first().toString(), QStringLiteral("x:privacy"));

    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Tab);
    // Gathers every child that claims the focus instead of stopping at the first, so a size of 1
    // means exactly one link has it.
    const auto focused = [&] {
        QStringList on;
        for (int index = 0; index < 2; ++index) {
            if (accessible->child(index)->state().focused)
                on.append(accessible->child(index)->text(QAccessible::Name));
        }
        return on;
    };
    const QStringList first = focused();
    QTest::keyClick(label, Qt::Key_Tab);
    const QStringList second = focused();
    EXPECT_EQ(first.size(), 1);
    EXPECT_EQ(second.size(), 1);
    // Which link Tab reaches first is left open; only the move from one to the other is required.
    EXPECT_NE(first, second) << "Tab moved to the other link";
}

} // namespace
} // namespace quorell
