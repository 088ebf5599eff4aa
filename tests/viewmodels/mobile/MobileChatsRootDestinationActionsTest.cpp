/*
 * Calls the actions that the overview and the pages on its stack hand to pages() and sheets(),
 * then checks what reached navigation, the fakes' recorded calls and the analytics lines. Every
 * test builds its root with makeRoot() first, which leaves the records empty, so the expected
 * lists hold just what the test caused. Much of the work runs as tasks, so a test waits with
 * rootSettled(), reached() or pumpUntil() before it reads results that come later. Navigation
 * changes made within the call itself are read straight away.
 */
#include "base/async/TaskHandle.h"
#include "models/chat/ChatMessage.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"
#include "viewmodels/mobile/MobileChatsOverviewLead.h"
#include "viewmodels/mobile/MobileChatsPlaces.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The chats tab's root on w1's overview, each wyrle's list holding one
// thread; what the pages over its stack hand back is driven here as the
// pages would.
class MobileChatsRootDestinationActionsTest : public MobileChatsRootFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it gives lists a reply without threads, which the assignment
        // below replaces.
        MobileChatsRootFixture::SetUp();
        lists.autoReply = [](const QString &args) {
            // The arguments begin with the wyrle's id: "w1 forced" gives w1, and so a list of the
            // one thread w1-t.
            const QString wyrleId = args.section(QLatin1Char(' '), 0, 0);
            return std::optional(QList<Thread>{chatsThread(wyrleId + QStringLiteral("-t"), wyrleId, 1)});
        };
    }

    void TearDown() override
    {
        // A test that stopped before makeRoot() has no root to ask. Otherwise its work must have
        // ended before the base takes the root away.
        if (root) {
            EXPECT_TRUE(rootSettled());
        }
        MobileChatsRootFixture::TearDown();
    }

    // Needs a list that isn't empty, which holds after makeRoot(): selecting w1 loads the one
    // thread w1-t.
    const Thread &firstThread() const { return chats().threads().first(); }
};

TEST_F(MobileChatsRootDestinationActionsTest, AnOverviewRowOpensItsThreadReportsItEveryTimeAndRefreshesTheList)
{
    makeRoot();
    const Thread thread = firstThread();

    root->pages().openThreadFromOverview(thread);
    EXPECT_EQ(chats().navigation().selectedThread(), thread);
    EXPECT_EQ(appState->selectedThread(), thread);
    ASSERT_TRUE(rootSettled());
    // A single entry, because makeRoot() cleared the calls of its own first load.
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"})) << "a forced reload that keeps the shown list";

    // A row of the thread already open reports it again, unlike a link.
    root->pages().openThreadFromOverview(thread);
    ASSERT_TRUE(rootSettled());
    // Nothing was taken between the two opens, so both reports are still here.
    EXPECT_EQ(analytics.take(), texts({"thread overview_card", "thread overview_card"}));
}

TEST_F(MobileChatsRootDestinationActionsTest, RowActionsOpenTheirAttemptsAtTheOverviewCardAndReachTheThread)
{
    makeRoot();
    const Thread thread = firstThread();

    // Asking for a rename sets the sheet's thread and starts the attempt but sends no update, so
    // the archive below is the first call that manager.updates records.
    root->sheets().requestRename(thread);
    ASSERT_TRUE(root->sheets().threadToRename());
    EXPECT_EQ(root->sheets().threadToRename()->thread, thread);

    root->pages().setArchived(thread, true);
    ASSERT_TRUE(reached(manager.updates, 1));
    EXPECT_EQ(manager.updates.argsSent(), texts({"archive w1-t 1"}));
    manager.updates.failWaiting(chatsHttpFailure());
    ASSERT_TRUE(rootSettled());

    // The thread in hand still reads as not archived, so a copy with the flag set plays the
    // archived row. The wanted state is the last word of the arguments: 1 to archive, 0 to bring
    // back.
    Thread archived = thread;
    archived.isArchived = true;
    root->pages().setArchived(archived, false);
    ASSERT_TRUE(reached(manager.updates, 2));
    EXPECT_EQ(manager.updates.argsSent().last(), QStringLiteral("archive w1-t 0"));
    manager.updates.failWaiting(chatsHttpFailure());
    ASSERT_TRUE(rootSettled());

    // The filter keeps the lines that open an attempt and drops those about how it went on. They
    // stand in the order of the three actions.
    EXPECT_EQ(analytics.attemptLines().filter(QStringLiteral("intent")),
        texts({"intent thread rename overview_card", "intent thread archive overview_card",
            "intent thread unarchive overview_card"}));
}

TEST_F(MobileChatsRootDestinationActionsTest, AConfirmedDeleteFinishesTheAttemptTheConfirmationHeld)
{
    makeRoot();
    // Plays the part of the confirmation: it holds an attempt that is already committed and passes
    // it on with the thread. The delete has to finish this very attempt and not open another, or
    // resultsOf(held) would stay empty.
    const FeatureAttempt held = attempt(FeatureAction::threadDelete);
    analytics.service().markFeatureAttemptCommitted(held);

    root->pages().deleteThread({firstThread(), held});
    ASSERT_TRUE(reached(deletes, 1));
    EXPECT_EQ(deletes.argsSent(), texts({"w1-t w1"}));
    // A status of 500 turns up in two places: as server_error in the attempt's result, and as the
    // failed state that the page can show.
    deletes.failWaiting(chatsHttpFailure(500));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(resultsOf(held), texts({"failure server_error"}));
    EXPECT_TRUE(chats().threadActions().deleteFailed());
}

TEST_F(MobileChatsRootDestinationActionsTest, SharingAsAProposalIsOfferedOnlyFromAPersonalWyrleWhileOneIsShared)
{
    makeRoot();
    Wyrle personal = chatsWyrle(chatsW1, true);
    Wyrle shared = chatsWyrle(chatsW3);
    shared.wyrleType = WyrleType::shared;
    EXPECT_FALSE(root->pages().canShareAsProposal(personal)) << "no shared wyrle to share into";

    // The reply holds its own copy of the shared wyrle because the fixture keeps the function
    // after this test's locals are gone.
    wyrleReads.autoReply = [shared](const QString &) {
        return std::optional(QList<Wyrle>{chatsWyrle(chatsW1, true), shared});
    };
    // The answer depends on the wyrles loaded so far, so the new reply has no effect until this
    // reload has ended.
    runTask(chats().reloadWyrles(false));
    EXPECT_TRUE(root->pages().canShareAsProposal(personal));
    EXPECT_FALSE(root->pages().canShareAsProposal(shared)) << "a shared wyrle's threads are shared already";

    root->sheets().shareAsProposal(firstThread());
    ASSERT_TRUE(root->sheets().threadToShare());
    EXPECT_EQ(root->sheets().threadToShare()->thread.id, QStringLiteral("w1-t"));
    EXPECT_EQ(analytics.attemptLines(), texts({"intent thread share_proposal toolbar"}));
}

TEST_F(MobileChatsRootDestinationActionsTest, TheWyrleListsRetryWaitsForALaunchUnderWay)
{
    makeRoot();
    // Without an automatic reply the provider account read waits, which holds the launch open for
    // as long as the test needs. Clearing the calls lets the counts below start from zero.
    providerAccounts.autoReply = {};
    providerAccounts.calls.clear();
    const TaskHandle launch =
        startTaskNow([this](CancellationToken token) { return chats().launch(std::move(token)); });
    ASSERT_TRUE(reached(providerAccounts, 1));
    ASSERT_TRUE(chats().isLaunching());

    root->pages().retryWyrleList();
    // This waits for the root's own tasks alone, since the launch is still held at its account
    // read.
    ASSERT_TRUE(pumpUntil([this] { return root->tasks().runningCount() == 0; }));
    EXPECT_EQ(providerAccounts.calls.size(), 1) << "the launch under way answers the retry";
    // The reply is put in place before the held read fails, so that later reads find an answer and
    // don't wait as well.
    providerAccounts.autoReply = [](const QString &) { return std::optional(QList<ProviderAccount>()); };
    providerAccounts.failWaiting(chatsHttpFailure());
    ASSERT_TRUE(pumpUntil([&] { return launch.isFinished(); }));

    root->pages().retryWyrleList();
    ASSERT_TRUE(rootSettled());
    // One read from the held launch and one from the second retry.
    EXPECT_EQ(providerAccounts.calls.size(), 2) << "once the launch ended, a retry launches again";
}

TEST_F(MobileChatsRootDestinationActionsTest, AMembersNewConversationTakesEveryCopyOfItsRouteOffThePath)
{
    makeRoot();
    const PathRoute member = PathRoute::member(WyrleMember{.userId = QStringLiteral("u2")});
    const PathRoute other = PathRoute::member(WyrleMember{.userId = QStringLiteral("u3")});
    // The member's route stands both in the middle and at the end. Taking off just the last, or
    // everything above the first, would give another path than the people, u3 expected below.
    chats().navigation().setPath({PathRoute::people(), member, other, member});
    // Drops whatever setting the path reported, so the check at the end sees the reports of
    // memberThreadCreated() alone.
    analytics.take();

    root->pages().memberThreadCreated(member);
    EXPECT_EQ(chats().navigation().path(), (QList<PathRoute>{PathRoute::people(), other}));
    EXPECT_TRUE(analytics.take().isEmpty()) << "taking routes off reports nothing";
}

TEST_F(MobileChatsRootDestinationActionsTest, TheConversationsMessagesCountOnlyWhileItIsTheOneOpen)
{
    makeRoot();
    const Thread open = firstThread();
    root->pages().openThreadFromOverview(open);
    ASSERT_TRUE(rootSettled());
    ChatMessage said;
    said.role = QStringLiteral("user");
    Thread other = chatsThread(QStringLiteral("other"), chatsW1, 2);

    // Messages count when both the thread and the wyrle id match what is open. The first call has
    // the wrong thread, the second the right thread under w2.
    root->pages().notePersistedMessages(other, chatsW1, {said});
    EXPECT_EQ(exporter->readableThread(), std::nullopt) << "a screen still closing";
    root->pages().notePersistedMessages(open, chatsW2, {said});
    EXPECT_EQ(exporter->readableThread(), std::nullopt) << "the thread shown under another wyrle";

    root->pages().notePersistedMessages(open, chatsW1, {said});
    ASSERT_TRUE(exporter->readableThread());
    EXPECT_EQ(exporter->readableThread()->id, open.id);
    EXPECT_TRUE(root->pages().canCopyMarkdown(open, chatsWyrle(chatsW1, true)));

    root->pages().copyMarkdown(open, chatsWyrle(chatsW1, true), AnalyticsEntryPoint::toolbar);
    // The fixture leaves message reads waiting and this test answers none, so the export can be
    // seen under way.
    EXPECT_EQ(exporter->exportingThreadId(), open.id);
    EXPECT_EQ(analytics.attemptLines(), texts({"intent thread copy_markdown toolbar"}));
}

TEST_F(MobileChatsRootDestinationActionsTest, PlacesAndTheSettingsMemoryReportWhereTheyWereOpenedFrom)
{
    makeRoot();
    root->pages().openPlace(MobileWyrlePlace::tasks, AnalyticsSurface::tasks, AnalyticsEntryPoint::overviewCard);
    EXPECT_EQ(chats().navigation().place(), MobileWyrlePlace::tasks);

    // Memory is no MobileWyrlePlace: its tile turns on showMemory() and clears the tasks place
    // opened above.
    root->pages().openPlaceTile({.label = QStringLiteral("Memory"),
        .kind = MobileChatsPlaceTile::Kind::memory,
        .surface = AnalyticsSurface::memory});
    EXPECT_TRUE(chats().navigation().showMemory());
    EXPECT_EQ(chats().navigation().place(), std::nullopt);

    // Settings are opened first because the memory page is shown inside them. That is why its
    // report says inline, where the tile's says places_row.
    chats().navigation().openWyrleSettings(chatsWyrle(chatsW1, true));
    root->openMemoryFromSettings();
    EXPECT_TRUE(root->settingsShowsMemory());
    EXPECT_EQ(analytics.take(), texts({"tasks overview_card", "memory places_row", "memory inline"}));
}

TEST_F(MobileChatsRootDestinationActionsTest, ADraftsThreadIsTakenInOnlyWhileTheScreenItCameFromIsCurrent)
{
    makeRoot();
    chats().navigation().openDraftThread({QStringLiteral("u2")});
    // A draft screen keeps the generation it was built under and hands it back with the thread it
    // created. The late call further down still carries the first draft's number, so it opens
    // nothing in the second draft.
    const quint64 built = chats().navigation().wyrleNavigationGeneration();
    root->pages().draftParticipantsChanged({QStringLiteral("u2"), QStringLiteral("u3")});
    EXPECT_EQ(chats().navigation().draftParticipantUserIds(),
        (QSet<QString>{QStringLiteral("u2"), QStringLiteral("u3")}));

    const Thread created = chatsThread(QStringLiteral("made"), chatsW1, 9);
    root->pages().draftThreadCreated(created, built);
    // Read before settling: the participants are cleared within the call, while the created thread
    // is checked once the tasks have ended.
    EXPECT_TRUE(chats().navigation().draftParticipantUserIds().isEmpty());
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(chats().navigation().draftCreatedThread(), created);

    // A screen of an earlier draft: its thread is listed but opens nothing.
    chats().navigation().openDraftThread({});
    root->pages().draftThreadCreated(chatsThread(QStringLiteral("late"), chatsW1, 10), built);
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(chats().navigation().draftCreatedThread(), std::nullopt);
}

TEST_F(MobileChatsRootDestinationActionsTest, AnAskOpensItsThreadOnlyWhileTheTabStayedWhereItWasAsked)
{
    makeRoot();
    // The returned function remembers where the tab stood when the question was asked. It is
    // called later, once the thread exists, and compares that with where the tab is by then.
    const std::function<void(const Thread &)> finish = root->pages().beginOverviewAsk();
    const Thread asked = chatsThread(QStringLiteral("asked"), chatsW1, 7);
    finish(asked);
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(chats().navigation().selectedThread(), asked);
    EXPECT_TRUE(chats().navigation().opensTyping());

    // Goes back to the list so that the second ask also starts there. Opening the people place
    // after it is the move that makes its function outdated.
    chats().navigation().returnToList();
    const std::function<void(const Thread &)> outdated = root->pages().beginOverviewAsk();
    root->pages().openPlace(MobileWyrlePlace::people, AnalyticsSurface::people, AnalyticsEntryPoint::placesRow);
    outdated(chatsThread(QStringLiteral("later"), chatsW1, 8));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(chats().navigation().selectedThread(), std::nullopt);
    EXPECT_EQ(chats().navigation().place(), MobileWyrlePlace::people) << "the person stays where they went";
}

TEST_F(MobileChatsRootDestinationActionsTest, WithoutAnyAIConnectionTheOverviewsLeadAsksToConnectOne)
{
    makeRoot();
    const Wyrle wyrle = chatsWyrle(chatsW1, true);
    // An empty list of accounts has to be told from one that was never loaded, so the accounts are
    // loaded first and the check below asks for both: a value, and nothing in it.
    runTask(chats().loadProviderAccounts());
    // No AI connection at all.
    ASSERT_TRUE(chats().providerAccounts() && chats().providerAccounts()->isEmpty());
    const std::optional<MobileChatsOverviewLead> missing = mobileOverviewLead(*root, wyrle);
    ASSERT_TRUE(missing);
    // No thread is asleep, so the lead is there for the provider ask alone.
    EXPECT_EQ(missing->asleepThreadCount, 0);
    ASSERT_TRUE(missing->providerAsk);
    EXPECT_EQ(missing->providerAsk->kind, OverviewProviderAsk::Kind::connect);
}

} // namespace
} // namespace quorell::test
