/*
 * Tests how the mentions store merges loads, answers mentions and copes with late replies, using a
 * loader and an answerer whose replies the test holds back. Each request takes the next held
 * reply, which the test settles by index in whatever order the case needs before running the
 * waiting task. A complete load replaces the list and a partial one is merged into it, while
 * answered mentions stay out of both. The store is destroyed in one test while requests are open,
 * to show that its tasks then end as cancelled.
 */
#include "services/slack/SlackMentionsStore.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "tests/services/HeldReplies.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// The key is what tells mentions apart in the store. The text can be varied to show that a later
// load brings new content for a key already listed.
SlackMention mention(const char *key, const char *text = "ping")
{
    return {.key = QString::fromUtf8(key),
        .wyrleId = QStringLiteral("w1"),
        .channelId = QStringLiteral("C1"),
        .channelLabel = QStringLiteral("#ops"),
        .ts = QStringLiteral("1.1"),
        .threadTs = QStringLiteral("1.0"),
        .text = QString::fromUtf8(text)};
}

class SlackMentionsStoreTest : public ::testing::Test
{
protected:
    SlackMentionsStoreTest()
    {
        store = std::make_unique<SlackMentionsStore>(SlackMentionsStore::Dependencies{
            .wyrleId = QStringLiteral("w1"),
            .accountId = QStringLiteral("user-a"),
            .loader =
                [this](std::optional<QString> wyrleId, QString accountId) {
                    // Records the scope and the account the store passes along, so the tests can
                    // check both without a backend.
                    loadedFor.append(wyrleId);
                    accounts.append(accountId);
                    return loads.next();
                },
            .answerer =
                [this](SlackMention answered, bool mine, QString accountId) {
                    sent.append({answered.key, mine});
                    accounts.append(accountId);
                    return answers.next();
                },
            .announcer = announcer,
        });
    }

    // Starts a refresh and answers it at once. The refresh must run first, since it is what adds
    // the newest held reply that count() - 1 points at.
    void load(QList<SlackMention> mentions, bool complete)
    {
        QCoro::Task<void> refresh = store->refresh();
        loads.succeed(loads.count() - 1, SlackMentions{.mentions = std::move(mentions), .complete = complete});
        runTask(std::move(refresh));
    }

    // Answers successfully in one go. The reply is the same for a task and a dismissal, so the
    // differing announcements come from mine and not from what the server returned.
    bool answer(const SlackMention &answered, bool mine)
    {
        QCoro::Task<bool> answering = store->answer(answered, mine);
        answers.succeed(answers.count() - 1, QStringLiteral("task-1"));
        return runTask(std::move(answering));
    }

    // The keys shown, in order, joined by blanks.
    QString keys() const
    {
        QStringList shown;
        for (const SlackMention &shownMention : store->mentions())
            shown.append(shownMention.key);
        return shown.join(u' ');
    }

    QList<std::optional<QString>> loadedFor;
    // Whom each load and answer was for.
    QStringList accounts;
    QList<std::pair<QString, bool>> sent;
    // Indexes follow the order of the calls: the first load of a test is 0, and answers are
    // counted apart from loads.
    HeldReplies<SlackMentions> loads;
    HeldReplies<std::optional<QString>> answers;
    RecordingAnnouncer announcer;
    // Declared last and therefore destroyed first, while the replies and the announcer it works
    // with still exist.
    std::unique_ptr<SlackMentionsStore> store;
};

} // namespace

TEST_F(SlackMentionsStoreTest, APartialLoadKeepsTheMentionsItLacks)
{
    load({mention("a"), mention("b")}, true);
    EXPECT_EQ(loadedFor, QList<std::optional<QString>>{QStringLiteral("w1")});
    // Merging "c b" into "a b" gives "c b a": the loaded mentions come first in their own order
    // with their new text, then "a", which a partial load cannot rule out.
    load({mention("c"), mention("b", "edited")}, false);
    EXPECT_EQ(keys(), QStringLiteral("c b a")) << "the new ones first, then the earlier ones it lacks";
    EXPECT_EQ(store->mentions().at(1).text, QStringLiteral("edited"));
    EXPECT_TRUE(store->partial());
    load({mention("d")}, true);
    EXPECT_EQ(keys(), QStringLiteral("d")) << "a complete load replaces the list";
    EXPECT_FALSE(store->partial());
    EXPECT_TRUE(announcer.texts().isEmpty()) << "loads say nothing";
}

TEST_F(SlackMentionsStoreTest, OnlyTheNewestLoadApplies)
{
    QCoro::Task<void> older = store->refresh();
    QCoro::Task<void> newer = store->refresh();
    loads.succeed(1, {.mentions = {mention("new")}, .complete = true});
    // The older load fails after the newer one was applied. Recording this failure would show an
    // error over a list that is up to date.
    loads.fail(0);
    runTask(std::move(older));
    runTask(std::move(newer));
    EXPECT_EQ(keys(), QStringLiteral("new"));
    EXPECT_FALSE(store->loadFailed()) << "an older load's failure is dropped";

    QCoro::Task<void> cancelled = store->refresh();
    // A cancelled load is not a failure to show, unlike the plain failure at index 3 below.
    loads.fail(2, std::make_exception_ptr(Cancelled()));
    runTask(std::move(cancelled));
    EXPECT_FALSE(store->loadFailed());
    QCoro::Task<void> failing = store->refresh();
    loads.fail(3);
    runTask(std::move(failing));
    EXPECT_TRUE(store->loadFailed());
    EXPECT_EQ(keys(), QStringLiteral("new")) << "a failure keeps the list";
    // Four refreshes were started, and each one asked for the store's own account, whatever became
    // of it.
    EXPECT_EQ(accounts, QStringList(4, QStringLiteral("user-a")));
}

TEST_F(SlackMentionsStoreTest, AnAnsweredMentionNeverComesBack)
{
    load({mention("a"), mention("b")}, true);
    // Load 1 starts before the answer, so the list it brings back still has "a".
    QCoro::Task<void> startedBefore = store->refresh();
    EXPECT_TRUE(answer(mention("a"), true));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added to tasks")});
    EXPECT_EQ(sent, (QList<std::pair<QString, bool>>{{QStringLiteral("a"), true}}));
    // Even a complete load, which replaces the list, must leave out the mention answered in the
    // meantime.
    loads.succeed(1, {.mentions = {mention("a"), mention("b")}, .complete = true});
    runTask(std::move(startedBefore));
    EXPECT_EQ(keys(), QStringLiteral("b"));
    EXPECT_TRUE(answer(mention("b"), false));
    EXPECT_EQ(announcer.texts().constLast(), QStringLiteral("Dismissed"));
    // Both mentions are offered again by a load that started after the answers. The store
    // remembers answered keys, so it does not depend on the server having caught up.
    load({mention("a"), mention("b")}, false);
    EXPECT_TRUE(store->mentions().isEmpty()) << "nor does a partial load keep it";
}

TEST_F(SlackMentionsStoreTest, AnswersInFlightAndFailures)
{
    load({mention("a"), mention("b")}, true);
    QCoro::Task<bool> first = store->answer(mention("a"), true);
    EXPECT_TRUE(store->answeringKeys().contains(QStringLiteral("a")));
    // Ends at once with false and without a held reply, because "a" is already being answered. The
    // count of 1 shows that nothing was sent.
    EXPECT_FALSE(runTask(store->answer(mention("a"), true))) << "one answer per mention";
    EXPECT_EQ(answers.count(), 1);
    answers.fail(0);
    EXPECT_FALSE(runTask(std::move(first)));
    // The failure is tied to one mention, which stays in its place and can be answered again.
    EXPECT_EQ(store->answerFailedKey(), QStringLiteral("a"));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Couldn't answer that mention. Try again.")});
    EXPECT_EQ(keys(), QStringLiteral("a b"));
    EXPECT_TRUE(store->answeringKeys().isEmpty());

    EXPECT_TRUE(answer(mention("b"), false));
    EXPECT_EQ(store->answerFailedKey(), QStringLiteral("a")) << "another mention's success leaves the marker";
    // A success for the marked mention itself clears the marker.
    EXPECT_TRUE(answer(mention("a"), true));
    EXPECT_EQ(store->answerFailedKey(), std::nullopt);
    // Filtering keeps the entries that contain "user-a", so equal sizes mean that no request went
    // out for anyone else.
    EXPECT_EQ(accounts.filter(QStringLiteral("user-a")).size(), accounts.size());
}

// The page that keeps the store goes with its account's content: what lands
// afterwards announces nothing and asks nothing again.
TEST_F(SlackMentionsStoreTest, RepliesAfterTheStoreWentChangeNothing)
{
    load({mention("a"), mention("b")}, true);
    // Three tasks are left waiting: load 1, an answer that will succeed and one that will fail.
    QCoro::Task<void> loading = store->refresh();
    QCoro::Task<bool> added = store->answer(mention("a"), true);
    QCoro::Task<bool> refused = store->answer(mention("b"), false);
    const qsizetype loadsBefore = loads.count();
    const qsizetype announcedBefore = announcer.texts().size();

    // From here on the tasks must not touch the store. The replies below are settled only after it
    // is gone.
    store.reset();
    loads.succeed(loadsBefore - 1, {.mentions = {mention("c")}, .complete = true});
    answers.succeed(0, QStringLiteral("task-1"));
    answers.fail(1);
    // Cancelled, even for the load and the answer whose replies succeeded, because there is no
    // store left to apply them to.
    EXPECT_TRUE(endsCancelled(std::move(loading)));
    EXPECT_TRUE(endsCancelled(std::move(added)));
    EXPECT_TRUE(endsCancelled(std::move(refused)));
    EXPECT_EQ(announcer.texts().size(), announcedBefore);
    EXPECT_EQ(loads.count(), loadsBefore);
}
