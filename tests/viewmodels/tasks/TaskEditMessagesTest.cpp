/*
 * Checks the sentences shown when an edit of a task fails, word for word. Two helpers build the
 * inputs, a task and a captured exception, and the tables run them through the message functions.
 * Some functions need only the task, while taskChangeFailedMessage and taskReminderFailedMessage
 * also look into the exception. There a 424 picks the sentence about the connected app for a
 * change, and a 422 the one about a refused reminder. The other failures tried here end in the
 * general sentence that asks to try again.
 */
#include "viewmodels/tasks/TaskEditMessages.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "models/tasks/TaskItem.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell {
namespace {

using test::u8;

// The gathered item with its link is added only along with a source, so a task without one looks
// like a task that came from no app.
TaskItem messageTask(std::optional<QString> title, std::optional<QString> source = std::nullopt)
{
    TaskItem task;
    task.id = QStringLiteral("t1");
    task.title = std::move(title);
    if (source) {
        task.payload.source = source;
        task.payload.item = TaskGatheredItem{.url = QUrl(QStringLiteral("https://example.test/item/1"))};
    }
    return task;
}

// Wraps the error the way a caught exception is handed on. Its text "nope" is in none of the
// expected sentences, so a server message that leaks into the wording fails the tests.
std::exception_ptr httpFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = u8("nope")}));
}

TEST(TaskEditMessages, NameTheTaskInCurlyQuotesOrAsUntitled)
{
    struct Case
    {
        std::optional<QString> title;
        QString save;
        QString due;
        QString reminder;
    };
    const Case cases[] = {
        {u8("Ship it"), u8("Couldn't save the change to “Ship it”. Try again."),
            u8("Couldn't change the due date of “Ship it”. Try again."),
            u8("Couldn't set the reminder on “Ship it”. Try again.")},
        // Kept as typed: no trimming, inner quotes stay.
        {u8(" “Quoted” <b>x</b> "), u8("Couldn't save the change to “ “Quoted” <b>x</b> ”. Try again."),
            u8("Couldn't change the due date of “ “Quoted” <b>x</b> ”. Try again."),
            u8("Couldn't set the reminder on “ “Quoted” <b>x</b> ”. Try again.")},
        {std::nullopt, u8("Couldn't save the change to “Untitled task”. Try again."),
            u8("Couldn't change the due date of “Untitled task”. Try again."),
            u8("Couldn't set the reminder on “Untitled task”. Try again.")},
    };
    for (const Case &c : cases) {
        const TaskItem task = messageTask(c.title);
        EXPECT_EQ(taskSaveFailedMessage(task), c.save);
        EXPECT_EQ(taskDueDateFailedMessage(task), c.due);
        // Uses status 500 because a 422 would pick the refusal sentence, which does not name the
        // task.
        EXPECT_EQ(taskReminderFailedMessage(task, httpFailure(500)), c.reminder);
    }
}

// The stored source key is turned into the app's display name, as in "google_drive" to "Google
// Drive". A missing source and an unknown one share the same fallback words.
TEST(TaskEditMessages, ConnectedAppMessageNamesTheAppInBothPlaces)
{
    struct Case
    {
        std::optional<QString> title;
        std::optional<QString> source;
        QString expected;
    };
    const Case cases[] = {
        {u8("Fix login"), u8("github"),
            u8("GitHub didn't confirm the change to “Fix login”, so it wasn't changed here. Check it in GitHub, then "
               "try again.")},
        {u8("Roadmap"), u8("google_drive"),
            u8("Google Drive didn't confirm the change to “Roadmap”, so it wasn't changed here. Check it in Google "
               "Drive, then try again.")},
        {std::nullopt, std::nullopt,
            u8("The connected app didn't confirm the change to “Untitled task”, so it wasn't changed here. Check it "
               "in The connected app, then try again.")},
        // An app the list does not know has no source link either.
        {u8("Odd"), u8("somewhere"),
            u8("The connected app didn't confirm the change to “Odd”, so it wasn't changed here. Check it in The "
               "connected app, then try again.")},
    };
    for (const Case &c : cases) {
        const TaskItem task = messageTask(c.title, c.source);
        EXPECT_EQ(taskUnconfirmedByAppMessage(task), c.expected);
        // A 424 must lead the general function to the very same sentence, so callers need not look
        // at the status themselves.
        EXPECT_EQ(taskChangeFailedMessage(task, httpFailure(424)), c.expected);
    }
}

TEST(TaskEditMessages, OnlyTheRightStatusPicksTheSpecialSentence)
{
    // The task has a source on purpose: coming from an app is not enough for the connected app's
    // sentence, the status has to be 424 as well.
    const TaskItem task = messageTask(u8("Fix login"), u8("linear"));
    const QString generic = u8("Couldn't save the change to “Fix login”. Try again.");
    const QString refused =
        u8("That reminder can't be set: its time has passed, or the task no longer has a due date.");
    // Includes failures that carry no HTTP status. The runtime_error has "424" only as its text,
    // which must not count as a status. The last one is empty, and rethrowing an empty
    // exception_ptr is undefined, so the functions have to handle it before they look inside.
    const std::exception_ptr others[] = {httpFailure(400), httpFailure(409), httpFailure(500),
        std::make_exception_ptr(APIError(apierror::Unauthorized{})),
        std::make_exception_ptr(APIError(apierror::NoAuthToken{})), std::make_exception_ptr(Cancelled()),
        std::make_exception_ptr(std::runtime_error("424")), std::exception_ptr()};
    for (const std::exception_ptr &failure : others) {
        EXPECT_EQ(taskChangeFailedMessage(task, failure), generic);
        EXPECT_EQ(taskReminderFailedMessage(task, failure), u8("Couldn't set the reminder on “Fix login”. Try again."));
    }
    // Each special status belongs to one function. 422 is special for reminders and general for
    // changes, and with 424 it is the other way round.
    EXPECT_EQ(taskReminderFailedMessage(task, httpFailure(422)), refused);
    EXPECT_EQ(taskChangeFailedMessage(task, httpFailure(422)), generic);
    EXPECT_EQ(taskReminderFailedMessage(task, httpFailure(424)),
        u8("Couldn't set the reminder on “Fix login”. Try again."));
    // Takes no task, as a task that could not be added has no title in the list to point to.
    EXPECT_EQ(taskAddFailedMessage(), u8("Couldn't add the task. Try again."));
}

} // namespace
} // namespace quorell
