/*
 * Drives the mention store with replies that each test releases by hand, so loads and answers can
 * overlap, fail or arrive late in a chosen order. The fixture's loader and answerer record their
 * arguments and hand back a held reply, which is addressed by its index in order of request. The
 * tests then read the store's list, its incomplete apps, its failure markers and the announced
 * texts. What the store remembers between loads matters throughout: answered mentions, reasons
 * already announced and the newest load started.
 */
#include "services/tasks/TaskMentionsStore.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "tests/services/HeldReplies.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// app:key, in the scope given.
TaskMention taskMention(const char *id, const char *scope = "repo")
{
    // The id must hold a colon, because both parts are read by index: "github:1" gives the app
    // "github" and the key "1".
    const QStringList parts = u8(id).split(u':');
    return {.key = parts.at(1),
        .app = parts.at(0),
        .wyrleId = u8("w1"),
        .kind = u8("issue_comment"),
        .title = u8("Look at this"),
        .reference = u8("ref"),
        .scope = u8(scope)};
}

// Leaving out the unchecked scopes differs from passing an empty list: without a list the whole
// app counts as unchecked, while an empty list says that no scope was left out.
TaskMentions::Incomplete incompleteApp(const char *app, const char *reason,
    std::optional<QStringList> unchecked = std::nullopt)
{
    return {.app = u8(app), .reason = u8(reason), .unchecked = std::move(unchecked)};
}

// Builds the failure of an answer the backend refused with this HTTP status; the store treats 409
// differently from other statuses.
std::exception_ptr taskAnswerStatus(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

class TaskMentionsStoreTest : public ::testing::Test
{
protected:
    TaskMentionsStoreTest()
    {
        store = std::make_unique<TaskMentionsStore>(TaskMentionsStore::Dependencies{
            .wyrleId = u8("w1"),
            .accountId = u8("user-a"),
            .loader =
                [this](std::optional<QString> wyrleId, QString accountId) {
                    // Recorded at the call, before any reply is released, so the tests can see
                    // which account a request was made for even when its result is later dropped.
                    loadedFor.append({wyrleId, accountId});
                    return loads.next();
                },
            .answerer =
                [this](TaskMention answered, bool mine, QString accountId) {
                    sent.append({answered.id(), mine});
                    answeredFor.append(accountId);
                    return answers.next();
                },
            .announcer = announcer,
        });
    }

    void load(QList<TaskMention> mentions, QList<TaskMentions::Incomplete> incomplete = {})
    {
        QCoro::Task<void> refresh = store->refresh();
        // The refresh has to be started first: it is what asks the loader for a reply, and the
        // last index then belongs to this load even when earlier ones are still held.
        loads.succeed(loads.count() - 1,
            TaskMentions{.mentions = std::move(mentions), .incomplete = std::move(incomplete)});
        runTask(std::move(refresh));
    }

    void failLoad()
    {
        QCoro::Task<void> refresh = store->refresh();
        // Failing without an exception of its own gives an ordinary load error, unlike the
        // Cancelled passed explicitly further down.
        loads.fail(loads.count() - 1);
        runTask(std::move(refresh));
    }

    // Answers and releases the reply at once: a task id, or the failure given.
    bool answer(const char *id, bool mine, std::exception_ptr failure = {})
    {
        // This must reach the answerer. For a mention whose answer is still in flight the store
        // asks for nothing, and the last index would then name an earlier reply.
        QCoro::Task<bool> answering = store->answer(taskMention(id), mine);
        if (failure)
            answers.fail(answers.count() - 1, std::move(failure));
        else
            answers.succeed(answers.count() - 1, u8("task-1"));
        return runTask(std::move(answering));
    }

    // The ids shown, in order, joined by blanks.
    QString ids() const
    {
        QStringList shown;
        for (const TaskMention &shownMention : store->mentions())
            shown.append(shownMention.id());
        return shown.join(u' ');
    }

    QList<std::pair<std::optional<QString>, QString>> loadedFor;
    QStringList answeredFor;
    QList<std::pair<QString, bool>> sent;
    HeldReplies<TaskMentions> loads;
    HeldReplies<std::optional<QString>> answers;
    RecordingAnnouncer announcer;
    // Declared last so that it is destroyed first: its loader and answerer use the members above
    // through the captured fixture.
    std::unique_ptr<TaskMentionsStore> store;
};

} // namespace

TEST(TaskMentionsStoreNotice, EachReasonHasItsText)
{
    // Known apps get a display name, while an unknown one such as "jira-cloud" is shown as given.
    // Reasons compare by exact case, so "FAILED" isn't "failed" and falls back to the general text
    // about missing items.
    const struct
    {
        const char *app;
        const char *reason;
        const char *text;
    } cases[] = {
        {"linear", "failed", "Couldn't check Linear."},
        {"notion", "no_comment_access",
            "Quorell can't read Notion comments: its Notion connection doesn't have the Read comments capability."},
        {"google_drive", "rate_limited",
            "Some Google Drive items may be missing: not everything could be checked this time."},
        {"jira-cloud", "failed", "Couldn't check jira-cloud."},
        {"github", "FAILED", "Some GitHub items may be missing: not everything could be checked this time."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TaskMentionsStore::incompleteNotice(u8(c.app), u8(c.reason)), u8(c.text)) << c.app << " " << c.reason;
}

TEST_F(TaskMentionsStoreTest, AnIncompleteLoadKeepsOnlyWhatItCouldNotHaveChecked)
{
    load({taskMention("github:1", "web"), taskMention("github:2", "api"), taskMention("github:3", "docs"),
        taskMention("linear:1"), taskMention("notion:1")});
    EXPECT_EQ(loadedFor.first(), (std::pair<std::optional<QString>, QString>{u8("w1"), u8("user-a")}));
    // GitHub left "web" and "docs" unchecked, Notion gave no scopes, Linear
    // was checked in full.
    load({taskMention("github:9", "api"), taskMention("github:3", "docs")},
        {incompleteApp("github", "partial", QStringList{u8("web"), u8("docs")}), incompleteApp("notion", "failed")});
    // The reply's own mentions come first in their order, then what is kept from the old list.
    // github:1 stays because "web" was unchecked, and notion:1 because its whole app was. github:2
    // goes because "api" was checked, as does linear:1. github:3 is in both lists but is shown
    // once.
    EXPECT_EQ(ids(), u8("github:9 github:3 github:1 notion:1"));
    EXPECT_EQ(store->incomplete(),
        (QMap<QString, QString>{{u8("github"), u8("partial")}, {u8("notion"), u8("failed")}}));

    // With two records for one app the first decides both the scopes and the reason, so the later
    // "partial" without scopes keeps nothing.
    load({}, {incompleteApp("github", "failed", QStringList{}), incompleteApp("github", "partial")});
    EXPECT_TRUE(store->mentions().isEmpty()) << "the first record's empty scope list stands for the app";
    EXPECT_EQ(store->incomplete(), (QMap<QString, QString>{{u8("github"), u8("failed")}}));

    load({taskMention("linear:2")});
    EXPECT_EQ(ids(), u8("linear:2"));
    EXPECT_TRUE(store->incomplete().isEmpty());
}

TEST_F(TaskMentionsStoreTest, NoticesAreSaidForNewOrChangedReasonsInAppOrder)
{
    // The records arrive with linear first but are announced by app name, so github comes first.
    load({}, {incompleteApp("linear", "failed"), incompleteApp("github", "no_comment_access")});
    EXPECT_EQ(announcer.texts(),
        (QStringList{TaskMentionsStore::incompleteNotice(u8("github"), u8("no_comment_access")),
            TaskMentionsStore::incompleteNotice(u8("linear"), u8("failed"))}));
    load({}, {incompleteApp("github", "no_comment_access"), incompleteApp("linear", "failed")});
    EXPECT_EQ(announcer.texts().size(), 2) << "unchanged reasons are not said again";
    // Only linear's changed reason adds a text; github dropping out of the records is silent.
    load({}, {incompleteApp("linear", "partial")});
    EXPECT_EQ(announcer.texts().size(), 3);
    EXPECT_EQ(announcer.texts().constLast(), TaskMentionsStore::incompleteNotice(u8("linear"), u8("partial")));
    // A full check forgets the reasons announced so far, which makes the same "partial" count as
    // new in the next load.
    load({});
    load({}, {incompleteApp("linear", "partial")});
    EXPECT_EQ(announcer.texts().size(), 4) << "an app incomplete again after a full check is said again";
}

TEST_F(TaskMentionsStoreTest, AFailedLoadIsSaidOnceUntilALoadApplies)
{
    load({taskMention("github:1")}, {incompleteApp("notion", "failed")});
    ASSERT_EQ(announcer.texts().size(), 1);
    failLoad();
    failLoad();
    EXPECT_TRUE(store->loadFailed());
    EXPECT_EQ(ids(), u8("github:1")) << "a failure keeps the list";
    EXPECT_EQ(store->incomplete().size(), 1);
    // Index 0 holds the notion notice, so the two failures in a row added a single text.
    EXPECT_EQ(announcer.texts().mid(1), QStringList{u8("Couldn't check your connected apps for mentions.")});
    // The applied load clears the failure, and its unchanged notion reason says nothing. The next
    // failure is therefore the third text.
    load({taskMention("github:1")}, {incompleteApp("notion", "failed")});
    EXPECT_FALSE(store->loadFailed());
    failLoad();
    EXPECT_EQ(announcer.texts().size(), 3);

    // A cancelled load isn't announced as a failure, so the count stays at three.
    QCoro::Task<void> cancelled = store->refresh();
    loads.fail(loads.count() - 1, std::make_exception_ptr(Cancelled()));
    runTask(std::move(cancelled));
    EXPECT_EQ(announcer.texts().size(), 3);
}

TEST_F(TaskMentionsStoreTest, OverlappingLoadsApplyOnlyTheNewest)
{
    QCoro::Task<void> older = store->refresh();
    QCoro::Task<void> newer = store->refresh();
    // Index 1 is the newer load. It is released before the older one fails, so the late failure
    // meets a list that has already been applied.
    loads.succeed(1, {.mentions = {taskMention("github:new")}});
    loads.fail(0);
    runTask(std::move(older));
    runTask(std::move(newer));
    EXPECT_EQ(ids(), u8("github:new"));
    EXPECT_FALSE(store->loadFailed()) << "an older load's failure is dropped";
    EXPECT_TRUE(announcer.texts().isEmpty());
}

// The page that keeps the store goes with its account's content: what lands
// afterwards announces nothing and asks nothing again.
TEST_F(TaskMentionsStoreTest, RepliesAfterTheStoreWentChangeNothing)
{
    load({taskMention("github:1"), taskMention("github:2")});
    QCoro::Task<void> loading = store->refresh();
    QCoro::Task<bool> added = store->answer(taskMention("github:1"), true);
    QCoro::Task<bool> refused = store->answer(taskMention("github:2"), false);
    // Two loads have been asked for by now, so the one in flight has index 1, and the two answers
    // have indexes 0 and 1.
    const qsizetype loadsBefore = loads.count();
    const qsizetype saidBefore = announcer.texts().size();

    // The store has to go before any reply is released; otherwise the replies would apply normally
    // and the test would show nothing.
    store.reset();
    loads.succeed(loadsBefore - 1, {.mentions = {}, .incomplete = {incompleteApp("github", "failed")}});
    answers.succeed(0, u8("task-1"));
    answers.fail(1, taskAnswerStatus(500));
    EXPECT_TRUE(endsCancelled(std::move(loading)));
    EXPECT_TRUE(endsCancelled(std::move(added)));
    EXPECT_TRUE(endsCancelled(std::move(refused)));
    EXPECT_EQ(announcer.texts().size(), saidBefore);
    EXPECT_EQ(loads.count(), loadsBefore);
    // The account is fixed when the store is made, so each load and both answers carry "user-a".
    for (const auto &[wyrleId, accountId] : loadedFor)
        EXPECT_EQ(accountId, u8("user-a"));
    EXPECT_EQ(answeredFor, QStringList(2, u8("user-a")));
}

TEST_F(TaskMentionsStoreTest, AnAnsweredMentionNeverComesBack)
{
    load({taskMention("github:1"), taskMention("linear:1")});
    QCoro::Task<void> startedBefore = store->refresh();
    EXPECT_TRUE(answer("github:1", true));
    EXPECT_EQ(sent, (QList<std::pair<QString, bool>>{{u8("github:1"), true}}));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Added to tasks")});
    // This reply was asked for before the answer and still lists github:1. Being the newest load
    // it does apply, but without the answered mention.
    loads.succeed(1, {.mentions = {taskMention("github:1"), taskMention("linear:1")}});
    runTask(std::move(startedBefore));
    EXPECT_EQ(ids(), u8("linear:1"));

    EXPECT_TRUE(answer("linear:1", false));
    EXPECT_EQ(announcer.texts().constLast(), u8("Dismissed"));
    // linear:1 could return in two ways here, from the reply itself or as an old mention of an app
    // that wasn't checked. The answered id blocks both.
    load({taskMention("linear:1")}, {incompleteApp("linear", "failed")});
    EXPECT_TRUE(store->mentions().isEmpty());
}

TEST_F(TaskMentionsStoreTest, AnItemNoLongerOpenLeavesTheListForGood)
{
    load({taskMention("github:1"), taskMention("github:2")});
    // A 500 leaves the mention in the list and marks it, so it can be answered again. The 409 that
    // follows removes it and clears that marker.
    EXPECT_FALSE(answer("github:1", true, taskAnswerStatus(500)));
    EXPECT_EQ(store->answerFailedId(), u8("github:1"));

    EXPECT_FALSE(answer("github:1", false, taskAnswerStatus(409)));
    EXPECT_EQ(ids(), u8("github:2"));
    EXPECT_EQ(store->answerFailedId(), std::nullopt) << "the marker it named is cleared";
    EXPECT_TRUE(store->answeringIds().isEmpty());
    EXPECT_EQ(announcer.texts().constLast(), u8("That item isn't open in this wyrle any more."));
    load({taskMention("github:1"), taskMention("github:2")});
    EXPECT_EQ(ids(), u8("github:2")) << "remembered as answered";

    EXPECT_FALSE(answer("github:2", true, taskAnswerStatus(409)));
    EXPECT_EQ(store->answerFailedId(), std::nullopt) << "a 409 never sets the marker";
}

TEST_F(TaskMentionsStoreTest, AnswersInFlightAndFailures)
{
    load({taskMention("github:1"), taskMention("github:2"), taskMention("github:3")});
    QList<TaskMentionsStore::Field> told;
    // Connected after the first load, so that only changes made by answering are recorded.
    QObject::connect(store.get(), &TaskMentionsStore::changed,
        [&told](TaskMentionsStore::Field field) { told.append(field); });
    QCoro::Task<bool> first = store->answer(taskMention("github:1"), true);
    EXPECT_EQ(store->answeringIds(), QSet<QString>{u8("github:1")});
    // The second answer returns false without calling the answerer, even though it differs from
    // the first.
    EXPECT_FALSE(runTask(store->answer(taskMention("github:1"), false))) << "one answer per mention";
    EXPECT_EQ(answers.count(), 1);
    answers.fail(0);
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_EQ(store->answerFailedId(), u8("github:1"));
    using Field = TaskMentionsStore::Field;
    // Starting adds the id to the ones in flight, the failure then sets the marker, and last the
    // id is taken out. A listener told of the final change can already read the marker.
    EXPECT_EQ(told, (QList<Field>{Field::answeringIds, Field::answerFailedId, Field::answeringIds}))
        << "the marker is set while the answer still counts as in flight";
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't answer that. Try again.")});
    EXPECT_EQ(ids(), u8("github:1 github:2 github:3"));
    EXPECT_TRUE(store->answeringIds().isEmpty());

    EXPECT_TRUE(answer("github:2", false));
    EXPECT_EQ(store->answerFailedId(), u8("github:1")) << "another mention's success leaves the marker";
    // Unlike a cancelled load, this sets the marker, and it replaces github:1 because the store
    // keeps a single failed id.
    EXPECT_FALSE(answer("github:3", true, std::make_exception_ptr(Cancelled())));
    EXPECT_EQ(store->answerFailedId(), u8("github:3")) << "a cancelled answer is a failure too";
    EXPECT_TRUE(answer("github:3", true));
    EXPECT_EQ(store->answerFailedId(), std::nullopt);
}
