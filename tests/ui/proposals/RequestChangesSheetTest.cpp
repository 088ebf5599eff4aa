/*
 * Types into the request-changes sheet as a user would and records what its send callback
 * receives. Send stays disabled until the comment holds something other than white space; the
 * callback then gets the trimmed text and the sheet closes as accepted. Cancel closes it as
 * rejected and leaves the record empty.
 */
#include "ui/proposals/RequestChangesSheet.h"

#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/proposals/ProposalField.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// The sheet opened over a window, its sends recorded.
class RequestChangesSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Each call appends to sent, so comparing the whole list checks both the text and that it
        // was sent once.
        sheet = new RequestChangesSheet([this](const QString &comment) { sent.append(comment); }, &window);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    void TearDown() override { delete sheet; }

    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : sheet->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    // Assumes a single ProposalField in the sheet; every call looks it up afresh.
    QPlainTextEdit *comment() const { return sheet->findChild<ProposalField *>()->editor(); }

    const test::AppTheme theme;
    QWidget window;
    // Clears itself if the sheet is destroyed, which keeps the delete in TearDown valid.
    QPointer<RequestChangesSheet> sheet;
    QStringList sent;
};

TEST_F(RequestChangesSheetTest, SendsTheTrimmedCommentOnceAndCloses)
{
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(520, 560));
    EXPECT_EQ(sheet->findChild<ProposalField *>()->findChild<QLabel *>()->text(), u8("What should change?"));
    QPushButton *send = button(u8("Send"));
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->isEnabled());

    // Only blanks and line breaks: still nothing to send.
    QTest::keyClicks(comment(), u8("   "));
    QTest::keyClick(comment(), Qt::Key_Return);
    QTest::keyClicks(comment(), u8("  "));
    EXPECT_FALSE(send->isEnabled());

    // The blanks typed above are still in the editor, so this text starts after leading spaces and
    // a line break that trimming has to remove.
    QTest::keyClicks(comment(), u8("Shorter title"));
    QTest::keyClick(comment(), Qt::Key_Return);
    // The two trailing spaces and the Return after them must be trimmed too, while the break after
    // "Shorter title" is kept.
    QTest::keyClicks(comment(), u8("and a date.  "));
    QTest::keyClick(comment(), Qt::Key_Return);
    ASSERT_TRUE(send->isEnabled());
    test::grabAndSave(*sheet, QStringLiteral("RequestChangesSheet"));

    test::clickThroughWindow(*send);
    EXPECT_EQ(sent, QStringList{u8("Shorter title\nand a date.")}) << "inner line breaks stay";
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(RequestChangesSheetTest, CancelClosesWithoutSending)
{
    QTest::keyClicks(comment(), u8("Never mind"));
    test::clickThroughWindow(*button(u8("Cancel")));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(sheet->isVisible());
    // Rejected is also the initial result of a dialog, so the check that the sheet is hidden is
    // what shows Cancel closed it.
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

} // namespace
} // namespace quorell
