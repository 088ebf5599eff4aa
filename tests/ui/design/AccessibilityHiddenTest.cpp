#include "ui/design/AccessibilityHidden.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A part hidden from accessibility (a row of column titles the rows repeat)
// is skipped whole: a reader walking the tree finds no title inside it that
// claims to show, and the part itself reads in a real role.
TEST(AccessibilityHidden, APartIsSkippedWithAllItHolds)
{
    QWidget window;
    auto *titles = new QWidget(&window);
    auto *row = new QHBoxLayout(titles);
    auto *first = new QLabel(QStringLiteral("AI connection"), titles);
    auto *second = new QLabel(QStringLiteral("Used in"), titles);
    row->addWidget(first);
    row->addWidget(second);
    hideFromAccessibility(*titles);
    window.show();

    QAccessibleInterface *hidden = QAccessible::queryAccessibleInterface(titles);
    ASSERT_NE(hidden, nullptr);
    EXPECT_NE(hidden->role(), QAccessible::NoRole);
    EXPECT_TRUE(hidden->state().invisible);
    EXPECT_EQ(hidden->childCount(), 0);
    EXPECT_EQ(hidden->child(0), nullptr);
    EXPECT_EQ(hidden->indexOfChild(QAccessible::queryAccessibleInterface(first)), -1);
    const QPoint inside = second->mapToGlobal(second->rect().center());
    EXPECT_EQ(hidden->childAt(inside.x(), inside.y()), nullptr);

    // The window still lists the part, as a reader skips it.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(&window);
    EXPECT_GE(shown->indexOfChild(hidden), 0);
}

} // namespace
} // namespace quorell
