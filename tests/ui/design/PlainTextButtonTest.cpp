#include "ui/design/PlainTextButton.h"

#include <QtGui/QAccessible>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A screen reader reads what the button shows, after its text changed too.
TEST(PlainTextButton, IsNamedByTheTextItShowsNow)
{
    PlainTextButton button(QStringLiteral("Forget"), {});
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Forget"));
    button.setText(QStringLiteral("Remove Document from Memory\u2026"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Remove Document from Memory\u2026"));
}

} // namespace
} // namespace quorell
