/*
 * Covers the sheet that reviews drafted tasks before they are created, first its validation rules
 * on plain lists, then the sheet itself. In the fixture, create records the drafts it is given and
 * then waits on a completion the test holds, so the sheet can be examined while creating, after
 * success, after a failure and after a cancellation. Tests reach the sheet's parts by object name
 * and compare the text shown with the drafts the sheet reports.
 */
#include "ui/tasks/CreateTasksReviewSheet.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "tests/support/TaskOutcome.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/SmallSpinner.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

// A fresh id on each call keeps drafts distinct even when their titles match.
CreateTaskDraft reviewDraft(const QString &title, std::optional<QString> body = std::nullopt)
{
    return CreateTaskDraft{.id = QUuid::createUuid(), .title = title, .body = std::move(body)};
}

QList<CreateTaskDraft> reviewDrafts(int count)
{
    QList<CreateTaskDraft> drafts;
    for (int i = 0; i < count; ++i)
        drafts.append(reviewDraft(QStringLiteral("Task %1").arg(i)));
    return drafts;
}

// The rules have an order that does not depend on where the bad draft stands. With titles a, A and
// an empty one, the duplicate comes first in the list, yet the blank title gives the message.
TEST(CreateTasksReviewSheet, TheFirstBrokenRuleGivesTheMessage)
{
    // The emoji is one scalar but two UTF-16 units, so this is 240 scalars in a QString of size
    // 241. A rule that used size() would refuse it.
    const QString scalars240 = QString(239, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600");
    // The e and its accent read as one character but are two scalars: 238 + 2 = 240, and the b
    // added below makes 241.
    const QString combined = QString(238, QLatin1Char('a')) + QStringLiteral("e\u0301");
    struct Case
    {
        const char *name;
        QList<CreateTaskDraft> drafts;
        std::optional<QString> message;
    };
    // Titles are counted without the blanks at their ends: the padded case has 244 scalars and
    // passes on its inner 240. Notes are counted as they are, so 10001 spaces are too long even
    // though blank notes are not sent.
    const QList<Case> cases{
        {"none", {}, QStringLiteral("Add at least one task.")},
        {"twenty", reviewDrafts(20), std::nullopt},
        {"twenty-one", reviewDrafts(21), QStringLiteral("Create at most 20 tasks at a time.")},
        {"too many before a blank title", reviewDrafts(21) << reviewDraft(QString()),
            QStringLiteral("Create at most 20 tasks at a time.")},
        {"empty title", {reviewDraft(QString())}, QStringLiteral("Task titles cannot be blank.")},
        {"spaces and line breaks", {reviewDraft(QStringLiteral(" \n\t\u3000"))},
            QStringLiteral("Task titles cannot be blank.")},
        {"240 scalars padded", {reviewDraft(QStringLiteral("  ") + scalars240 + QStringLiteral(" \n"))}, std::nullopt},
        {"241 scalars", {reviewDraft(scalars240 + QLatin1Char('b'))},
            QStringLiteral("Task titles must be 240 characters or fewer.")},
        {"one character of two scalars counts two", {reviewDraft(combined + QLatin1Char('b'))},
            QStringLiteral("Task titles must be 240 characters or fewer.")},
        {"10000 note scalars", {reviewDraft(QStringLiteral("t"), QString(10000, QLatin1Char('n')))}, std::nullopt},
        {"10001 spaces of notes", {reviewDraft(QStringLiteral("t"), QString(10001, QLatin1Char(' ')))},
            QStringLiteral("Task notes are too long.")},
        {"same title in case and inner spacing",
            {reviewDraft(QStringLiteral("Book  the Venue")), reviewDraft(QStringLiteral("book the venue"))},
            QStringLiteral("Task titles must be unique.")},
        {"blank before unique",
            {reviewDraft(QStringLiteral("a")), reviewDraft(QStringLiteral("A")), reviewDraft(QString())},
            QStringLiteral("Task titles cannot be blank.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CreateTasksReviewSheet::validationMessage(c.drafts), c.message) << c.name;
}

// A sheet whose create waits for the test to finish or fail it.
class CreateTasksReviewSheetTest : public ::testing::Test
{
protected:
    // Replaces the current sheet, which destroys the earlier one, so a reference from a previous
    // open must not be used after the next.
    CreateTasksReviewSheet &open(const QList<CreateTaskDraft> &drafts)
    {
        // The call is recorded before the wait, so sent shows a create that has begun but not
        // ended.
        sheet = std::make_unique<CreateTasksReviewSheet>(QStringLiteral("From assistant message"), drafts,
            [this](QList<CreateTaskDraft> created) -> QCoro::Task<void> {
                sent.append(created);
                return created_.wait();
            });
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return *sheet;
    }

    // The sheet is destroyed before the completion ends, so a create still waiting is released
    // with no sheet left to act on it.
    void TearDown() override
    {
        sheet.reset();
        created_.finish();
    }

    // Searches the sheet opened last. A type is needed just where a test uses more than QWidget
    // offers.
    template <typename T = QWidget>
    T *part(const char *name) const
    {
        return sheet->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<CreateTasksReviewSheet> sheet;
    // One entry for each create, holding the drafts that create was given.
    QList<QList<CreateTaskDraft>> sent;
    SharedCompletion<void> created_;
};

TEST_F(CreateTasksReviewSheetTest, AnEmptySheetAsksForATaskAndAddTaskFollowsTheLimit)
{
    CreateTasksReviewSheet &empty = open({});
    EXPECT_GE(empty.width(), CreateTasksReviewSheet::minimumSide);
    EXPECT_GE(empty.height(), CreateTasksReviewSheet::minimumSide);
    EXPECT_TRUE(part("create-tasks-validation")->isVisible());
    EXPECT_EQ(part<QLabel>("create-tasks-validation-text")->text(), QStringLiteral("Add at least one task."));
    EXPECT_FALSE(part<QPushButton>("create-tasks-create")->isEnabled());
    EXPECT_TRUE(part("create-tasks-add")->isVisible());

    // A new draft has no title yet.
    QTest::mouseClick(part<QAbstractButton>("create-tasks-add"), Qt::LeftButton);
    // An ASSERT, because the next lines index the list.
    ASSERT_EQ(empty.drafts().size(), 1);
    EXPECT_EQ(CreateTasksReviewSheet::validationMessage(empty.drafts()),
        QStringLiteral("Task titles cannot be blank."));
    QTest::keyClicks(part<QLineEdit>("create-tasks-title"), QStringLiteral("Call the printer"));
    // Typing reaches the draft at once, and the message and the Create button follow without a
    // submit.
    EXPECT_EQ(empty.drafts()[0].title, QStringLiteral("Call the printer"));
    EXPECT_FALSE(part("create-tasks-validation")->isVisible());
    EXPECT_TRUE(part<QPushButton>("create-tasks-create")->isEnabled());

    // Twenty is still valid, but one more would not be, so the add button is already hidden.
    // Removing a draft leaves 19 and brings it back.
    CreateTasksReviewSheet &full = open(reviewDrafts(20));
    EXPECT_FALSE(part("create-tasks-add")->isVisible());
    full.removeDraft(full.drafts()[3].id);
    EXPECT_EQ(full.drafts().size(), 19);
    EXPECT_TRUE(part("create-tasks-add")->isVisible());

    // A sheet may open over the limit: it then can't create until drafts are removed.
    open(reviewDrafts(21));
    EXPECT_FALSE(part("create-tasks-add")->isVisible());
    EXPECT_FALSE(part<QPushButton>("create-tasks-create")->isEnabled());
}

TEST_F(CreateTasksReviewSheetTest, CreateSendsTheCleanedDraftsAndLocksTheSheetWhileItRuns)
{
    // The first draft has notes of nothing but blanks, the second has real notes that are cleared
    // below. Both must be sent with no body.
    const QList<CreateTaskDraft> drafts{reviewDraft(QStringLiteral("  Book   the venue "), QStringLiteral("  \n ")),
        reviewDraft(QStringLiteral("Send invites"), QStringLiteral(" by Friday\n"))};
    CreateTasksReviewSheet &review = open(drafts);
    // Notes edited to nothing are sent without notes.
    const QList<QPlainTextEdit *> notes = sheet->findChildren<QPlainTextEdit *>(QStringLiteral("create-tasks-notes"));
    ASSERT_EQ(notes.size(), 2);
    notes[1]->clear();
    // Emptied notes become no body in the draft itself, before anything is sent.
    EXPECT_EQ(review.drafts()[1].body, std::nullopt);
    test::grabAndSave(review, QStringLiteral("CreateTasksReviewSheet"));

    QTest::mouseClick(part<QPushButton>("create-tasks-create"), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    ASSERT_EQ(sent[0].size(), 2);
    // The ids pass through unchanged, so a created task can be matched to its draft.
    EXPECT_EQ(sent[0][0].id, drafts[0].id);
    // Blanks at the ends are removed and the three inner spaces become one.
    EXPECT_EQ(sent[0][0].title, QStringLiteral("Book the venue"));
    EXPECT_EQ(sent[0][0].body, std::nullopt);
    EXPECT_EQ(sent[0][1].id, drafts[1].id);
    EXPECT_EQ(sent[0][1].body, std::nullopt);

    EXPECT_TRUE(review.isSubmitting());
    EXPECT_FALSE(part<QPushButton>("create-tasks-cancel")->isEnabled());
    // While creating, the spinner stands in for the Create button, and Cancel stays but is
    // disabled.
    EXPECT_FALSE(part("create-tasks-create")->isVisible());
    ASSERT_TRUE(part<SmallSpinner>("create-tasks-progress")->isVisible());
    EXPECT_EQ(part("create-tasks-progress")->accessibleName(), QStringLiteral("Creating tasks"));
    test::grabAndSave(review, QStringLiteral("CreateTasksReviewSheet-creating"));
    // Neither Escape, closing nor a second submit ends or repeats it.
    QTest::keyClick(&review, Qt::Key_Escape);
    review.close();
    // Called directly, since the hidden button can no longer be clicked; the sheet itself must
    // refuse it.
    review.submit();
    EXPECT_TRUE(review.isVisible());
    EXPECT_EQ(sent.size(), 1);

    created_.finish();
    QCoreApplication::processEvents();
    EXPECT_FALSE(review.isVisible());
    // Success closes the sheet as accepted, without a further click.
    EXPECT_EQ(review.result(), QDialog::Accepted);
    EXPECT_FALSE(review.isSubmitting());
}

TEST_F(CreateTasksReviewSheetTest, AFailureShowsItsTextKeepsTheDraftsAndACancellationShowsNothing)
{
    CreateTasksReviewSheet &review = open({reviewDraft(QStringLiteral("  Spaced  title "))});
    review.submit();
    created_.fail(std::make_exception_ptr(test::SampleError()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(review.isVisible());
    EXPECT_EQ(review.errorMessage(), std::optional<QString>(QStringLiteral("The sample failed.")));
    EXPECT_TRUE(part("create-tasks-error")->isVisible());
    // Cleaning applies to what is sent, so after a failure the title still reads as it was typed.
    EXPECT_EQ(review.drafts()[0].title, QStringLiteral("  Spaced  title "));
    EXPECT_TRUE(part<QPushButton>("create-tasks-create")->isEnabled());
    test::grabAndSave(review, QStringLiteral("CreateTasksReviewSheet-failed"));

    // The first completion has already failed, so the retry needs a new one to wait on.
    created_ = SharedCompletion<void>();
    review.submit();
    // The next submit clears the old error.
    EXPECT_EQ(review.errorMessage(), std::nullopt);
    // A cancellation ends the submit like a failure does, but leaves no message.
    created_.fail(std::make_exception_ptr(Cancelled()));
    QCoreApplication::processEvents();
    EXPECT_EQ(review.errorMessage(), std::nullopt);
    EXPECT_FALSE(part("create-tasks-error")->isVisible());
    EXPECT_FALSE(review.isSubmitting());
    EXPECT_EQ(sent.size(), 2);
}

} // namespace
} // namespace quorell
