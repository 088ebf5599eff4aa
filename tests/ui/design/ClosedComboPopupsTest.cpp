#include "ui/design/ClosedComboPopups.h"

#include "tests/support/Async.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The rows of the combo box's list that claim to show, as a reader that
// trusts each row's own state reads them.
QStringList shownRows(QComboBox &combo)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&combo)->child(0);
    QStringList shown;
    for (int row = 0; list && row < list->childCount(); ++row) {
        QAccessibleInterface *item = list->child(row);
        if (item && !item->state().invisible)
            shown.append(item->text(QAccessible::Name));
    }
    return shown;
}

// A closed popup's list reads empty and hidden; opened, its rows read as
// Qt makes them, and closed again they go.
TEST(ClosedComboPopups, OnlyAnOpenPopupsRowsReadAsShowing)
{
    ClosedComboPopups watch(*QCoreApplication::instance());
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
    (new QVBoxLayout(&window))->addWidget(combo);
    window.show();
    ASSERT_TRUE(test::pumpUntil([&] { return window.isVisible(); }));

    EXPECT_TRUE(shownRows(*combo).isEmpty());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(combo->view())->state().invisible);

    combo->showPopup();
    ASSERT_TRUE(test::pumpUntil([&] { return combo->view()->isVisible(); }));
    EXPECT_EQ(shownRows(*combo),
        (QStringList{QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")}));

    combo->hidePopup();
    ASSERT_TRUE(test::pumpUntil([&] { return !combo->view()->isVisible(); }));
    EXPECT_TRUE(shownRows(*combo).isEmpty());
}

} // namespace
} // namespace quorell
