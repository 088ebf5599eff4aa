/*
 * Drives the answer sheet in a shown window, with a send callback that suspends until the test
 * resolves it. A test can thus look at the sheet in mid-send and then choose acceptance or
 * refusal. After a refusal the sheet asks a second callback whether the question still waits,
 * which decides between showing a failure and closing. Trimming and the length limit are also
 * checked without a window, through static functions.
 */
#include "ui/cards/KeyQuestionAnswerSheet.h"

#include "base/async/SharedCompletion.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/cards/ApprovalCardTestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A sheet whose sends wait until the test answers them.
class KeyQuestionAnswerSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AlongsideApproval approval = test::approvalFrom(QStringLiteral("key-question:q1"),
            AlongsideApprovalKeyQuestionSource{QStringLiteral("q1")});
        // The markup gives the plain-text check something to matter for: as rich text the tags
        // would vanish and "region" would turn bold.
        approval.question = QStringLiteral("Which <b>region</b> should the backup go to?");
        sheet = std::make_unique<KeyQuestionAnswerSheet>(
            approval,
            [this](QString answer) -> QCoro::Task<bool> {
                // Recorded before the task suspends, so a test can read the sent text while the
                // sheet is still waiting.
                sent.append(answer);
                // Each send gets a completion of its own. Without this a second send would wait on
                // the one already answered for the first.
                pending = SharedCompletion<bool>();
                return pending.wait();
            },
            [this] {
                // Counted so that a test can tell a check that never happened from one that said
                // yes.
                ++waitingChecks;
                return stillWaiting;
            });
        finished = std::make_unique<QSignalSpy>(sheet.get(), &QDialog::finished);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    void TearDown() override
    {
        // Release a send still held only after the sheet is gone.
        sheet.reset();
        // Runs after every test, also where the completion was already answered or no send ever
        // waited on it.
        pending.finish(false);
    }

    void type(const QString &text) { field()->setPlainText(text); }
    QPlainTextEdit *field() const { return sheet->findChild<QPlainTextEdit *>(QStringLiteral("key-question-answer")); }
    QPushButton *send() const { return sheet->findChild<QPushButton *>(QStringLiteral("answer-send")); }
    QPushButton *cancel() const { return sheet->findChild<QPushButton *>(QStringLiteral("answer-cancel")); }
    // Asks whether the widget would show with the sheet, so its own hidden flag counts and not
    // whether the sheet is on screen. The name must belong to an existing child, as the result is
    // used without a null check.
    bool shown(const QString &name) const { return sheet->findChild<QWidget *>(name)->isVisibleTo(sheet.get()); }
    // Resolves the send in flight, then processes events once so that the sheet's reaction is done
    // before the caller's assertions.
    void answerWith(bool accepted)
    {
        pending.finish(accepted);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<KeyQuestionAnswerSheet> sheet;
    std::unique_ptr<QSignalSpy> finished;
    SharedCompletion<bool> pending;
    QStringList sent;
    // Read through the fixture at the time of the call, so a test may change it between two sends.
    bool stillWaiting = true;
    int waitingChecks = 0;
};

TEST(KeyQuestionAnswerSheetLimit, CountsUnicodeScalarsOfTheTrimmedAnswer)
{
    // Each scalar here takes two UTF-16 units, so one flag has a QString size of four.
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");  // two scalars, one character
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // two scalars
    const QString accented = QStringLiteral("e\u0301");           // two scalars
    struct Case
    {
        QString text;
        bool overLimit;
    };
    // The limit includes 2000. A thousand flags are 4000 UTF-16 units but 2000 scalars, so
    // counting units would wrongly refuse them. With one "a" more they are 2001 scalars but only
    // 1001 visible characters, so counting characters would wrongly accept them. The padded case
    // is 2006 units long and passes only because trimming comes before counting.
    const Case cases[] = {
        {QString(2000, u'a'), false},
        {QString(2001, u'a'), true},
        {QStringLiteral(" \n\t") + QString(2000, u'a') + QStringLiteral("\n \u2029"), false},
        {flag.repeated(1000), false},
        {flag.repeated(1000) + QStringLiteral("a"), true},
        {thumb.repeated(1000) + QStringLiteral("a"), true},
        {accented.repeated(1000), false},
        {accented.repeated(1000) + QStringLiteral("a"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(KeyQuestionAnswerSheet::isOverLimit(c.text), c.overLimit);
    }
    // Only the ends are trimmed; the blank line between the paragraphs stays.
    EXPECT_EQ(KeyQuestionAnswerSheet::trimmedAnswer(QStringLiteral("\n  first\n\nsecond \t\n")),
        QStringLiteral("first\n\nsecond"));
}

TEST_F(KeyQuestionAnswerSheetTest, SendFollowsTheTrimmedTextAndTheLimit)
{
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(sheet->width(), 440);
    struct Case
    {
        QString text;
        bool canSend;
        bool limitShown;
    };
    // Send is disabled for two different reasons: blank text does so silently, while 2001
    // characters also bring up the limit message.
    const Case cases[] = {
        {QString(), false, false},
        {QStringLiteral("  \t\n \n"), false, false},
        {QString(2000, u'x'), true, false},
        {QString(2001, u'x'), false, true},
        {QStringLiteral("\n eu-west \n"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.size());
        // No events are processed after this, so the button and the message must follow the text
        // change directly.
        type(c.text);
        EXPECT_EQ(send()->isEnabled(), c.canSend);
        EXPECT_EQ(shown(QStringLiteral("answer-limit")), c.limitShown);
        if (c.limitShown)
            test::grabAndSave(*sheet, QStringLiteral("KeyQuestionAnswerSheetOverLimit"));
    }
    // Nothing is sent while Send is disabled.
    type(QStringLiteral("   "));
    // Return reaches the sheet through the field and not through the button, so a disabled button
    // alone wouldn't stop it.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(KeyQuestionAnswerSheetTest, AnAcceptedAnswerIsSentTrimmedOnceAndCloses)
{
    type(QStringLiteral("\n  Frankfurt,\nthen Dublin  \n"));
    test::grabAndSave(*sheet, QStringLiteral("KeyQuestionAnswerSheet"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(sent, QStringList{QStringLiteral("Frankfurt,\nthen Dublin")});
    EXPECT_TRUE(sheet->isSending());
    // While in flight: everything is disabled and nothing closes the sheet.
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(cancel()->isEnabled());
    EXPECT_FALSE(send()->isEnabled());
    // Trimming applies to what is sent; the field keeps the text exactly as typed.
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("\n  Frankfurt,\nthen Dublin  \n"));
    // A second send and three ways of closing, all tried in mid-send. None may take effect, or the
    // answer could go out twice or its result arrive after the sheet has closed.
    sheet->submit();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    sheet->reject();
    sheet->close();
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(finished->count(), 0);

    answerWith(true);
    EXPECT_FALSE(sheet->isSending());
    EXPECT_EQ(finished->count(), 1);
    EXPECT_FALSE(sheet->isVisible());
    // An accepted answer closes the sheet without asking whether the question still waits.
    EXPECT_EQ(waitingChecks, 0);
}

TEST_F(KeyQuestionAnswerSheetTest, ARefusedAnswerShowsTheFailureUntilTheNextSend)
{
    type(QStringLiteral("Frankfurt"));
    QTest::mouseClick(send(), Qt::LeftButton);
    answerWith(false);
    EXPECT_EQ(waitingChecks, 1);
    EXPECT_TRUE(sheet->hasFailed());
    EXPECT_TRUE(shown(QStringLiteral("answer-failure")));
    EXPECT_EQ(finished->count(), 0);
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Frankfurt"));
    // A widget loses focus when it is disabled for the send, so the sheet has to give it back
    // after the refusal.
    EXPECT_TRUE(field()->hasFocus());
    test::grabAndSave(*sheet, QStringLiteral("KeyQuestionAnswerSheetFailed"));

    // Editing keeps it; the next send hides it at once and sends the current text.
    type(QStringLiteral("Dublin"));
    EXPECT_TRUE(shown(QStringLiteral("answer-failure")));
    QTest::mouseClick(send(), Qt::LeftButton);
    EXPECT_FALSE(shown(QStringLiteral("answer-failure")));
    EXPECT_EQ(sent.last(), QStringLiteral("Dublin"));

    // Answered elsewhere meanwhile: the sheet closes without a word.
    stillWaiting = false;
    answerWith(false);
    EXPECT_FALSE(sheet->hasFailed());
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(KeyQuestionAnswerSheetTest, ARefusalForAQuestionNoLongerWaitingClosesWithoutAFailure)
{
    stillWaiting = false;
    type(QStringLiteral("Frankfurt"));
    QTest::mouseClick(send(), Qt::LeftButton);
    answerWith(false);
    EXPECT_FALSE(sheet->hasFailed());
    EXPECT_EQ(finished->count(), 1);
    // The dialog result is the same as for an accepted answer, although this send was refused;
    // only cancelling gives Rejected.
    EXPECT_EQ(finished->at(0).at(0).toInt(), int(QDialog::Accepted));
}

TEST_F(KeyQuestionAnswerSheetTest, CancelClosesWithoutSendingAndShiftReturnBreaksTheLine)
{
    QTest::keyClicks(field(), QStringLiteral("one"));
    // Without Shift, Return would send "one" instead of starting a second line.
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field(), QStringLiteral("two"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("one\ntwo"));
    // The question is plain text.
    const auto *question = sheet->findChild<QLabel *>(QStringLiteral("key-question"));
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    QTest::mouseClick(cancel(), Qt::LeftButton);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(finished->at(0).at(0).toInt(), int(QDialog::Rejected));
}

// Checks ranges, not exact heights: the field's frame and margins may add up to less than one line
// to the text lines it has to show.
TEST_F(KeyQuestionAnswerSheetTest, TheFieldGrowsFromThreeToTenLines)
{
    const int lineSpacing = field()->fontMetrics().lineSpacing();
    const int empty = field()->height();
    EXPECT_GE(empty, 3 * lineSpacing);
    EXPECT_LT(empty, 4 * lineSpacing);
    type(QStringLiteral("1\n2\n3\n4\n5\n6"));
    QCoreApplication::processEvents();
    EXPECT_GE(field()->height(), 6 * lineSpacing);
    EXPECT_GT(sheet->height(), 0);
    // Fourteen lines exceed the maximum, so the height must stay between ten and eleven lines.
    type(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14"));
    QCoreApplication::processEvents();
    EXPECT_LT(field()->height(), 11 * lineSpacing);
    EXPECT_GE(field()->height(), 10 * lineSpacing);
    // The sheet takes the height of its content.
    EXPECT_GE(sheet->height(), field()->height() + 44 + 52);
}

} // namespace
} // namespace quorell
