/*
 * Checks that an alert set up with a lone OK button has exactly that button, in the reject role,
 * and that Escape closes it.
 */
#include "ui/design/OkAlertActions.h"

#include "tests/support/Async.h"

#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(OkAlertActions, OneOkThatOnlyClosesTheAlert)
{
    QMessageBox alert;
    alert.setText(QStringLiteral("The server couldn't be removed."));
    okAlertActions(alert);
    ASSERT_EQ(alert.buttons().size(), 1);
    QAbstractButton *ok = alert.buttons().first();
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(alert.buttonRole(ok), QMessageBox::RejectRole);
    // Marks an alert that hasn't finished; the handler overwrites it with the dialog's result.
    int finishedWith = -2;
    QObject::connect(&alert, &QDialog::finished, &alert, [&finishedWith](int result) { finishedWith = result; });
    // open() returns at once, unlike exec(), so the test can go on to press the key.
    alert.open();
    test::pumpEvents();
    QTest::keyClick(&alert, Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return finishedWith != -2; }));
    EXPECT_FALSE(alert.isVisible());
}

} // namespace
} // namespace quorell
