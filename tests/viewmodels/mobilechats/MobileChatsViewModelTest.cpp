/*
 * Checks the chats model as a whole: choosing a wyrle and recording visits, carrying the place
 * from one model to the next, searching threads, pushed pages and the count of sleeping computers.
 * Thread lists are answered automatically, while searches are answered by hand. A search starts
 * only after a pause measured on the test's clock, so tests pump events, advance that clock and
 * then wait for the request. Navigation state and the search live in objects the model owns, and
 * the tests reach them through it.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "models/workspace/LatestTurn.h"
#include "tests/support/Async.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class MobileChatsViewModelTest : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        // Answers list requests with no threads, so choosing a wyrle completes without the test's
        // help. A test that needs threads replaces this before it chooses the wyrle.
        lists.autoReply = [](const QString &) { return std::optional(QList<Thread>()); };
    }

    // Turns each search into text and wyrle, such as "plan@w2", with "none" when the search isn't
    // limited to a wyrle. One comparison then checks both what was searched and where.
    QStringList searchCalls() const
    {
        QStringList sent;
        for (const ScriptedThreadSearch::Call &call : searches.calls)
            sent.append(call.text + QLatin1Char('@') + call.wyrleId.value_or(QStringLiteral("none")));
        return sent;
    }
};

TEST_F(MobileChatsViewModelTest, KeepsAtLeastTwoWyrlesThreadLists)
{
    // Pairs of the requested number and the number kept: 0 and 1 are raised to 2, and from 2
    // upwards the request stands.
    const QList<std::pair<int, int>> cases{{0, 2}, {1, 2}, {2, 2}, {3, 3}, {7, 7}};
    for (const auto &[given, kept] : cases) {
        makeModel(std::nullopt, given);
        EXPECT_EQ(model->maxCachedScopes(), kept) << given;
    }
}

TEST_F(MobileChatsViewModelTest, ChoosingAWyrleSearchesAgainAndRecordsTheVisitOnlyWhenItChanges)
{
    readPlace();
    readyWorkspace({chatsWyrle(QStringLiteral("w1")), chatsWyrle(QStringLiteral("w2"))});
    makeModel();
    runTask(model->selectWyrle(QStringLiteral("w1")));
    EXPECT_EQ(model->previousWyrleVisit(), placeTime(50));
    EXPECT_TRUE(searches.calls.isEmpty()) << "no search while the text is empty";

    // Moves time on so that a visit wrongly recorded by choosing w1 again would differ from the
    // expected one.
    clock.advance(std::chrono::minutes(5));
    model->setThreadSearchText(QStringLiteral("plan"));
    runTask(model->selectWyrle(QStringLiteral("w1")));
    EXPECT_EQ(searchCalls(), QStringList()) << "the pause has not passed";
    EXPECT_EQ(model->previousWyrleVisit(), placeTime(50)) << "the same wyrle records no visit";

    runTask(model->selectWyrle(QStringLiteral("w2")));
    // Events are processed before the clock moves, so that the search is already waiting on the
    // pause when the pause elapses.
    pumpEvents();
    clock.advance(ThreadSearchModel::pause);
    ASSERT_TRUE(pumpUntil([&] { return !searches.calls.isEmpty(); }));
    // One search and not two: the one waiting for w1 never went out, because choosing w2 replaced
    // it before its pause ended.
    EXPECT_EQ(searchCalls(), texts({"plan@w2"}));
    EXPECT_EQ(model->previousWyrleVisit(), std::nullopt) << "w2 was never visited";

    // Clearing the text ends the search at once.
    model->setThreadSearchText(QString());
    EXPECT_EQ(model->threadSearch().phase(), ThreadSearchModel::Phase::idle());
    EXPECT_TRUE(model->threadSearch().results().isEmpty());
}

TEST_F(MobileChatsViewModelTest, IsBuiltFromTheCarriedPlaceAndCarriesItBack)
{
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
    const Thread open = chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1);
    makeModel(CarriedPlace{.wyrleId = QStringLiteral("w1"), .thread = open, .previousVisit = placeTime(7)});
    EXPECT_EQ(model->wyrles().size(), 1);
    EXPECT_EQ(model->selectedWyrleId(), QStringLiteral("w1"));
    EXPECT_EQ(model->previousWyrleVisit(), placeTime(7)) << "the carried visit wins over the arrival";
    EXPECT_EQ(model->navigation().selectedThread(), open);
    EXPECT_EQ(model->carriedPlace(), (CarriedPlace{QStringLiteral("w1"), open, placeTime(7)}));

    // A draft alone carries the thread it created, if any.
    model->closeThread();
    model->navigation().openDraftThread({});
    // The draft hasn't created a thread yet, so there is a place to carry but no thread in it.
    EXPECT_EQ(model->carriedPlace()->thread, std::nullopt);
    const Thread created = chatsThread(QStringLiteral("t2"), QStringLiteral("w1"), 2);
    // Passes the current navigation generation, which marks the new thread as belonging to the
    // draft still on screen.
    runTask(model->threadCreated(created, model->navigation().wyrleNavigationGeneration()));
    EXPECT_EQ(model->carriedPlace()->thread, created);
}

TEST_F(MobileChatsViewModelTest, TheCarriedPlaceIsSelectedEvenWithoutWyrlesAndItsVisitStandsEvenWhenNone)
{
    readPlace();
    const Thread open = chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1);
    // Nothing in the store and no snapshot on disk: the place still stands.
    makeModel(CarriedPlace{.wyrleId = QStringLiteral("w1"), .thread = open, .previousVisit = placeTime(7)});
    EXPECT_TRUE(model->wyrles().isEmpty());
    EXPECT_EQ(model->selectedWyrleId(), QStringLiteral("w1"));
    EXPECT_EQ(model->navigation().selectedThread(), open);
    EXPECT_TRUE(model->isLoading());

    // The arrival at w1 finds the visit recorded earlier, but the carried
    // none replaces it.
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
    makeModel(CarriedPlace{.wyrleId = QStringLiteral("w1"), .thread = std::nullopt, .previousVisit = std::nullopt});
    EXPECT_EQ(model->wyrles().size(), 1);
    EXPECT_EQ(model->previousWyrleVisit(), std::nullopt);
    EXPECT_FALSE(model->navigation().selectedThread());
}

TEST_F(MobileChatsViewModelTest, ASearchChangeIsAnnouncedByTheChatsModelToo)
{
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
    makeModel();
    runTask(model->selectWyrle(QStringLiteral("w1")));
    EXPECT_EQ(model->threadSearch().phase(), ThreadSearchModel::Phase::idle());
    QList<MobileChatsViewModel::Field> announced;
    // The model is also the context object, so the connection ends with it.
    QObject::connect(model.get(), &MobileChatsViewModel::changed, model.get(),
        [&](MobileChatsViewModel::Field field) { announced.append(field); });

    model->setThreadSearchText(QStringLiteral("plan"));
    pumpEvents();
    clock.advance(ThreadSearchModel::pause);
    ASSERT_TRUE(pumpUntil([&] { return !searches.calls.isEmpty(); }));
    // Typing and the start of the search have announced changes of their own; dropping them leaves
    // only what the arriving result causes.
    announced.clear();
    // Only the search model changes now; the chats model still announces it.
    searches.calls[0].reply.finish({searchHit(QStringLiteral("t1"), QStringLiteral("plan"))});
    ASSERT_TRUE(pumpUntil([&] { return model->threadSearch().phase().kind() == ThreadSearchPhase::Kind::done; }));
    // Checked first because the loop below would pass on an empty list without testing anything.
    EXPECT_FALSE(announced.isEmpty());
    for (const MobileChatsViewModel::Field field : announced)
        EXPECT_EQ(field, MobileChatsViewModel::Field::threadSearch);
}

TEST_F(MobileChatsViewModelTest, TheSearchMatcherNeedsEveryTermInOneField)
{
    makeModel();
    EXPECT_FALSE(model->threadSearchMatcher()) << "no terms, no filter";
    model->setThreadSearchText(QStringLiteral("a b"));
    // This matcher is taken before any search result arrives, so the checks that follow use only
    // the thread's own fields.
    const auto matcher = model->threadSearchMatcher();
    ASSERT_TRUE(matcher);

    Thread both = chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1, QStringLiteral("B and A"));
    Thread split = chatsThread(QStringLiteral("t2"), QStringLiteral("w1"), 2, QStringLiteral("a"));
    // The title holds "a" and the agent name holds "b". Both terms occur in the thread but in
    // different fields, so it must not match yet.
    split.agentName = QStringLiteral("b");
    // An accented capital A and a full-width B, which have to match the plain "a" and "b" of the
    // search.
    Thread accented = chatsThread(QStringLiteral("t3"), QStringLiteral("w1"), 3, QString::fromUtf8("Á then Ｂ"));
    EXPECT_TRUE((*matcher)(both));
    EXPECT_FALSE((*matcher)(split));
    EXPECT_TRUE((*matcher)(accented)) << "case, diacritics and width are ignored";

    pumpEvents();
    clock.advance(ThreadSearchModel::pause);
    ASSERT_TRUE(pumpUntil([&] { return !searches.calls.isEmpty(); }));
    searches.calls[0].reply.finish({searchHit(QStringLiteral("t2"), QStringLiteral("…b…"))});
    ASSERT_TRUE(pumpUntil([&] { return model->threadSearch().phase().kind() == ThreadSearchPhase::Kind::done; }));
    // Asks for a new matcher, since the hit for t2 arrived after the first was made. The same
    // thread that failed on its own fields now matches.
    EXPECT_TRUE((*model->threadSearchMatcher())(split)) << "a server hit matches";
}

TEST_F(MobileChatsViewModelTest, APushedPageOfAnEarlierScreenWritesNoMore)
{
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
    makeModel();
    runTask(model->selectWyrle(QStringLiteral("w1")));
    model->navigation().openThread(chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1));
    // The generation ties a page to the thread that was open when it was pushed. The test keeps
    // this value to write with it again after another thread has opened.
    const quint64 binding = model->navigation().pushedGeneration();
    model->navigation().setPushed({.conversationAssets = true}, binding);
    EXPECT_TRUE(model->navigation().pushed().conversationAssets);

    // A newer copy of the same thread keeps the pushed pages.
    Thread newer = chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1, QStringLiteral("New"));
    model->replaceThreadLocally(newer);
    EXPECT_TRUE(model->navigation().pushed().conversationAssets);

    // Opening a different thread clears the pushed pages and makes the kept generation stale.
    model->navigation().openThread(chatsThread(QStringLiteral("t2"), QStringLiteral("w1"), 2));
    EXPECT_EQ(model->navigation().pushed(), MobileChatsPushed{});
    model->navigation().setPushed({.assetId = QStringLiteral("a1")}, binding);
    EXPECT_EQ(model->navigation().pushed(), MobileChatsPushed{}) << "the old binding's write is dropped";
}

TEST_F(MobileChatsViewModelTest, CountsThreadsWaitingOnAnAsleepComputer)
{
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
    QList<Thread> threads;
    for (const char *state : {"asleep", "awake", "asleep", ""}) {
        // The running number keeps ids apart when a state repeats, giving "asleep0" and "asleep2".
        Thread thread = chatsThread(QString::fromUtf8(state) + QString::number(threads.size()), QStringLiteral("w1"),
            threads.size());
        if (*state) {
            LocalAgentPresence presence;
            presence.state = QString::fromUtf8(state);
            // The presence hangs on the latest turn, so the turn must exist before it can be set.
            thread.latestTurn = LatestTurn{};
            thread.latestTurn->localAgent = presence;
        }
        threads.append(thread);
    }
    threads.append(chatsThread(QStringLiteral("none"), QStringLiteral("w1"), 9));
    // Replaces the empty reply from SetUp and captures the list by reference, so it has to be in
    // place before the wyrle is chosen.
    lists.autoReply = [&](const QString &) { return std::optional(threads); };
    makeModel();
    runTask(model->selectWyrle(QStringLiteral("w1")));
    ASSERT_EQ(model->threads().size(), 5);
    // Two of the five threads are "asleep"; the "awake" one and those without a turn don't count.
    EXPECT_EQ(model->asleepThreadCount(), 2);
}

} // namespace
} // namespace quorell::test
