/*
 * Drives the root model of the mobile chats tab and checks each step in up to three places: the
 * state of the model and the chats navigation, the strings that analytics recorded, and the list
 * loads seen by lists. Most tests start with makeRoot(); two build the root by hand because the
 * state before construction matters to them. Effects that arrive asynchronously are read only
 * after rootSettled(). analytics.take() hands over what came since the last take, so a take whose
 * result is ignored just marks a fresh start for the next expectation.
 */
#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using FollowUp = MobileChatsSwitcherFollowUp;
using PageKind = MobileChatsStackPage::Kind;

class MobileChatsRootModelTest : public MobileChatsRootFixture
{
protected:
    // Reduces the page stack to its kinds, bottom page first and top page last, so that a test can
    // compare depth and order in one expectation. An empty list means that the root itself shows.
    QList<PageKind> pageKinds() const
    {
        QList<PageKind> kinds;
        for (const MobileChatsStackPage &page : root->stackPages())
            kinds.append(page.kind);
        return kinds;
    }

    // Belongs to w1, the wyrle that makeRoot() selects, so leaving this thread concerns the list
    // on screen. Tests that need the opposite build a thread of w2.
    const Thread thread = chatsThread(QStringLiteral("t1"), chatsW1, 1, QStringLiteral("Plans"));
};

TEST_F(MobileChatsRootModelTest, WithoutAWyrleTheFrameNamesNone)
{
    // Built directly, as makeRoot() would bring a selected wyrle. Here the title is empty and the
    // accessibility label ends after its prefix.
    root = std::make_unique<MobileChatsRootModel>(rootDependencies());
    EXPECT_EQ(root->navigationTitle(), QString());
    EXPECT_FALSE(root->showsWyrleSettingsButton());
    EXPECT_EQ(root->switcher().switcherAccessibilityLabel(), QStringLiteral("Wyrle: "));
    EXPECT_EQ(root->rootIdentity(), QStringLiteral("wyrleList"));
    // With no wyrle there is nothing to open settings for: the call must leave the route unset and
    // report no view.
    root->openSelectedWyrleSettings();
    EXPECT_EQ(chats().navigation().wyrleSettingsWyrle(), std::nullopt);
    EXPECT_EQ(analytics.take(), QStringList());

    makeRoot();
    EXPECT_EQ(root->navigationTitle(), QStringLiteral("W1"));
    EXPECT_TRUE(root->showsWyrleSettingsButton());
    EXPECT_EQ(root->switcher().switcherAccessibilityLabel(), QStringLiteral("Wyrle: W1"));
    EXPECT_EQ(root->rootIdentity(), QStringLiteral("overview:w1"));
}

// Both halves close the switcher, but only a choice that differs from the current wyrle may report
// a view and change the selection.
TEST_F(MobileChatsRootModelTest, TheSwitcherSelectsOnlyAnotherWyrle)
{
    makeRoot();
    root->switcher().showWyrleSwitcher();
    ASSERT_TRUE(root->switcher().showSwitcher());
    root->switcher().selectWyrleFromSwitcher(chatsW1);
    EXPECT_FALSE(root->switcher().showSwitcher());
    // A wrong reload would arrive asynchronously, so the model has to settle first; checking at
    // once would pass even with a load on its way.
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(analytics.take(), QStringList()) << "the current wyrle only closes the switcher";
    EXPECT_EQ(lists.argsSent(), QStringList()) << "and reloads nothing";

    root->switcher().showWyrleSwitcher();
    root->switcher().selectWyrleFromSwitcher(chatsW2);
    EXPECT_FALSE(root->switcher().showSwitcher());
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("overview switcher")});
    EXPECT_EQ(chats().selectedWyrleId(), chatsW2);
    EXPECT_EQ(root->navigationTitle(), QStringLiteral("W2"));
}

// A follow-up is an action held until the switcher is gone. It is cleared when it runs, so that a
// later close doesn't repeat it.
TEST_F(MobileChatsRootModelTest, AFollowUpRunsOnceTheSwitcherCloses)
{
    makeRoot();
    // Dragged down: nothing follows.
    root->switcher().showWyrleSwitcher();
    // Nothing was stored, so this only hides the switcher and the path stays empty.
    root->switcher().runSwitcherFollowUp();
    EXPECT_FALSE(root->switcher().showSwitcher());
    EXPECT_EQ(chats().navigation().path(), QList<PathRoute>());

    // Asked while hidden: at once.
    root->switcher().requestSwitcherFollowUp({FollowUp::Settings{}});
    EXPECT_EQ(chats().navigation().path(), QList<PathRoute>{PathRoute::settingsList()});
    // The request ran without waiting and left nothing stored; a value remaining here would run
    // again at the next close.
    EXPECT_EQ(root->switcher().switcherFollowUp(), std::nullopt);

    // Chosen in the open switcher: closes it and runs.
    root->switcher().showWyrleSwitcher();
    // Hides the switcher and runs the follow-up in one call. The path still holds the settings
    // list from the step before, which is what makes the empty path below meaningful.
    root->switcher().finishSwitcher({FollowUp::ProviderKeys{.entryPoint = AnalyticsEntryPoint::deepLink}});
    EXPECT_FALSE(root->switcher().showSwitcher());
    EXPECT_EQ(chats().navigation().place(), MobileWyrlePlace::providerKeys);
    EXPECT_EQ(chats().navigation().path(), QList<PathRoute>()) << "the place replaces the settings list";
    // The first take of this test, so it also covers the settings list opened earlier: that added
    // no entry, and only the AI connections are reported, with the entry point passed in the
    // follow-up.
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_ai_connections deep_link")});

    // Create a wyrle over the AI connections: the place closes first.
    root->switcher().showWyrleSwitcher();
    root->switcher().finishSwitcher({FollowUp::CreateWyrle{}});
    EXPECT_EQ(chats().navigation().place(), std::nullopt);
    EXPECT_EQ(chats().navigation().sheetRoute(), MobileChatsSheetRoute::createWyrle);
    // A second run finds no follow-up and must leave the sheet as it is.
    root->switcher().runSwitcherFollowUp();
    EXPECT_EQ(chats().navigation().sheetRoute(), MobileChatsSheetRoute::createWyrle) << "a follow-up runs once";
}

// A thread counts as current only while it is open and the tab is selected. Opening a current
// thread again is silent; opening one that isn't current is reported.
TEST_F(MobileChatsRootModelTest, OpeningTheCurrentThreadReportsItOnce)
{
    makeRoot();
    EXPECT_FALSE(root->isCurrentThread(thread.id));
    root->openThread(thread, AnalyticsEntryPoint::inlineContent);
    EXPECT_TRUE(root->isCurrentThread(thread.id));
    // The take below covers both opens, so its single entry proves that this second one added
    // nothing.
    root->openThread(thread, AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("thread inline")});
    EXPECT_EQ(root->openConversationKey(), thread.id);

    // Behind another tab the thread is not what the person sees.
    root->setSelected(false);
    EXPECT_FALSE(root->isCurrentThread(thread.id));
    // The same thread is still open underneath, but with the tab unselected it is not current, so
    // the open is reported with its new entry point.
    root->openThread(thread, AnalyticsEntryPoint::notification);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("thread notification")});
}

TEST_F(MobileChatsRootModelTest, TheToolbarOpensANewThreadAndTheSettings)
{
    makeRoot();
    root->startNewThread();
    // A draft has no thread id yet, so its key is made from the wyrle: w1 gives "draft:w1".
    EXPECT_EQ(root->openConversationKey(), QStringLiteral("draft:w1"));
    EXPECT_EQ(pageKinds(), QList<PageKind>{PageKind::draft});
    root->popTopPage();
    EXPECT_EQ(pageKinds(), QList<PageKind>());
    root->openSelectedWyrleSettings();
    EXPECT_EQ(pageKinds(), QList<PageKind>{PageKind::wyrleSettings});
    // One entry for each step, in order: the new thread, the overview uncovered by the pop, and
    // the settings. The pop has no entry point of its own and reports "unknown".
    EXPECT_EQ(analytics.take(), texts({"new_thread toolbar", "overview unknown", "wyrle_settings toolbar"}));
}

// The stack is built from separate pieces of state: the settings page, its memory page and the
// navigation path. Back has to undo them from the top down, whichever piece holds the top page.
TEST_F(MobileChatsRootModelTest, BackPopsTheTopPageAndReportsWhatShows)
{
    makeRoot();
    root->openSelectedWyrleSettings();
    root->setSettingsShowsMemory(true);
    chats().navigation().setPath({PathRoute::agents(), PathRoute::addAgent()});
    EXPECT_EQ(pageKinds(),
        (QList<PageKind>{PageKind::wyrleSettings, PageKind::settingsMemory, PageKind::path, PageKind::path}));
    // Drops what opening the pages reported, so that the expectation at the end holds the pops
    // alone.
    analytics.take();

    // Four pages take four pops. The path goes from agents and addAgent to agents, then to empty,
    // which uncovers the memory; the third pop clears the memory flag, and the fourth closes the
    // settings.
    root->popTopPage();
    EXPECT_EQ(chats().navigation().path(), QList<PathRoute>{PathRoute::agents()});
    root->popTopPage();
    root->popTopPage();
    EXPECT_FALSE(root->settingsShowsMemory());
    root->popTopPage();
    EXPECT_EQ(pageKinds(), QList<PageKind>());
    root->popTopPage();
    EXPECT_EQ(analytics.take(),
        texts({"agents unknown", "memory unknown", "wyrle_settings unknown", "overview unknown"}))
        << "each pop reports the screen under it once; Back at the root does nothing";
}

// The block follows the top page: Back is refused only while the settings page itself is on top
// and its delete is running.
TEST_F(MobileChatsRootModelTest, BackWaitsWhileTheWyrleSettingsDeleteTheirWyrle)
{
    makeRoot();
    root->openSelectedWyrleSettings();
    EXPECT_TRUE(root->canGoBack());

    root->setWyrleSettingsDeleting(true);
    EXPECT_FALSE(root->canGoBack());
    // popTopPage() has to refuse by itself, since a caller may reach it without asking canGoBack()
    // first.
    root->popTopPage();
    EXPECT_EQ(pageKinds(), QList<PageKind>{PageKind::wyrleSettings}) << "Back left the page mid-delete";

    // The memory over the page is not what is being deleted.
    root->setSettingsShowsMemory(true);
    // The delete is still running, yet Back works because it would close only the memory. The pop
    // below leaves the settings page in place.
    EXPECT_TRUE(root->canGoBack());
    root->popTopPage();
    EXPECT_EQ(pageKinds(), QList<PageKind>{PageKind::wyrleSettings});

    // A failed delete leaves the page, and Back with it.
    root->setWyrleSettingsDeleting(false);
    EXPECT_TRUE(root->canGoBack());
    root->popTopPage();
    EXPECT_EQ(pageKinds(), QList<PageKind>());
}

// A held binding belongs to the route that was current when it was made. Once that route is
// replaced it reads as closed and its writes are dropped, so a page that outlives its route can't
// change the next conversation.
TEST_F(MobileChatsRootModelTest, AConversationsHeldAssetBindingsLiveAsLongAsItsPushedRoute)
{
    makeRoot();
    root->openThread(thread, AnalyticsEntryPoint::overviewCard);
    // Both bindings are taken once, while t1 is the route, and the same two objects are used to
    // the end of the test.
    const Binding<bool> shows = root->pages().heldShowsAssets();
    const Binding<std::optional<QString>> open = root->pages().heldOpenAssetId();
    shows.set(true);
    open.set(QStringLiteral("a1"));
    EXPECT_EQ(chats().navigation().pushed(),
        (MobileChatsPushed{.conversationAssets = true, .assetId = QStringLiteral("a1")}));
    EXPECT_EQ(pageKinds(), (QList<PageKind>{PageKind::thread, PageKind::conversationAssets}));
    // The assets page carries the wyrle of the conversation beneath it.
    EXPECT_EQ(root->stackPages().last().wyrle->id, chatsW1);
    EXPECT_TRUE(shows.get());

    // Back with no screen to take it closes the route's page itself.
    root->popTopPage();
    // Nothing is connected to conversationAssetsClosing in this test, so the model closes the page
    // without help.
    EXPECT_FALSE(chats().navigation().pushed().conversationAssets);
    EXPECT_EQ(pageKinds(), QList<PageKind>{PageKind::thread});

    // Another thread replaced the route: the old bindings read it, write nothing.
    root->openThread(chatsThread(QStringLiteral("t2"), chatsW1, 2), AnalyticsEntryPoint::overviewCard);
    // These writes aim at t1's route while t2 is open. If they went through, t2 would show the
    // assets of a conversation that has been left.
    shows.set(true);
    open.set(QStringLiteral("a2"));
    // Compared with a default value as a whole, so neither the flag nor the asset id may have been
    // written.
    EXPECT_EQ(chats().navigation().pushed(), MobileChatsPushed{});
    EXPECT_FALSE(shows.get());
    EXPECT_EQ(open.get(), std::nullopt);
}

// The route must already be the new one when its change is announced. A binding made inside the
// announcement would otherwise be tied to the previous route, and its writes would be dropped as
// stale.
TEST_F(MobileChatsRootModelTest, APageBuiltAsItsScreenIsAnnouncedHoldsBindingsThatWrite)
{
    makeRoot();
    // The tab's view builds a page inside the announcement of its screen.
    std::optional<Binding<bool>> builtThread;
    std::optional<Binding<bool>> builtDraft;
    // The root is the context object, so the connection ends with it. Each field is checked
    // together with its value, which skips announcements that a thread or draft was cleared.
    QObject::connect(&chats(), &MobileChatsViewModel::changed, root.get(), [&](MobileChatsViewModel::Field field) {
        if (field == MobileChatsViewModel::Field::selectedThread && chats().navigation().selectedThread())
            builtThread = root->pages().heldShowsAssets();
        if (field == MobileChatsViewModel::Field::draftWyrle && chats().navigation().draftWyrle())
            builtDraft = root->pages().heldShowsAssets();
    });
    root->openThread(thread, AnalyticsEntryPoint::overviewCard);
    ASSERT_TRUE(builtThread);
    builtThread->set(true);
    EXPECT_TRUE(chats().navigation().pushed().conversationAssets);

    root->startNewThread();
    ASSERT_TRUE(builtDraft);
    // The draft is a route of its own, so it needs a binding made at its own announcement; the one
    // taken for the thread is stale by now.
    builtDraft->set(true);
    EXPECT_TRUE(chats().navigation().pushed().conversationAssets);

    // A thread an overview ask created is built to keep typing.
    std::optional<bool> builtTyping;
    QObject::connect(&chats(), &MobileChatsViewModel::changed, root.get(), [&](MobileChatsViewModel::Field field) {
        if (field == MobileChatsViewModel::Field::selectedThread && chats().navigation().selectedThread())
            builtTyping = chats().navigation().opensTyping();
    });
    // Back to the list first, so that the asked thread arrives as a new route.
    chats().navigation().returnToList();
    // beginOverviewAsk() returns a callback that takes the created thread. Calling it at once
    // plays an ask that has just been answered.
    root->pages().beginOverviewAsk()(chatsThread(QStringLiteral("asked"), chatsW1, 7));
    ASSERT_TRUE(rootSettled());
    // The optional tells an announcement that never came (no value) from one that came before the
    // typing flag was set (false).
    EXPECT_EQ(builtTyping, true);
}

// The counterpart of Back with no screen listening: here a slot takes the closing signal and
// closes the assets itself.
TEST_F(MobileChatsRootModelTest, BackOverTheConversationsAssetsGoesThroughItsScreen)
{
    makeRoot();
    root->openThread(thread, AnalyticsEntryPoint::overviewCard);
    root->pages().heldShowsAssets().set(true);
    int asked = 0;
    QObject::connect(root.get(), &MobileChatsRootModel::conversationAssetsClosing, root.get(), [&] {
        // Counts the request and closes through a binding, as a screen would. A count of one and
        // the thread page left on the stack show that one Back closes one page.
        ++asked;
        root->pages().heldShowsAssets().set(false);
    });
    root->popTopPage();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pageKinds(), QList<PageKind>{PageKind::thread});
}

// Leaving a thread clears it in the navigation and in the app state, and forces a reload of its
// list only when that list belongs to the selected wyrle.
TEST_F(MobileChatsRootModelTest, LeavingAThreadClearsTheAppStateAndReloadsItsList)
{
    makeRoot();
    root->openThread(thread, AnalyticsEntryPoint::overviewCard);
    ASSERT_EQ(appState->selectedThread(), thread);
    analytics.take();

    root->popTopPage();
    EXPECT_EQ(chats().navigation().selectedThread(), std::nullopt);
    EXPECT_EQ(appState->selectedThread(), std::nullopt);
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("overview unknown")});
    // The recorded arguments start with the wyrle id; "forced" marks the reload that leaving asked
    // for.
    EXPECT_EQ(lists.argsSent(), QStringList{QStringLiteral("w1 forced")});

    // A thread of another wyrle: its list is not the one shown, nothing reloads.
    lists.calls.clear();
    // w1 stays selected while a thread of w2 is open, so leaving it gives no reason to load a
    // list. The recorded calls were cleared above to keep the first reload out of this check.
    root->openThread(chatsThread(QStringLiteral("t9"), chatsW2, 3), AnalyticsEntryPoint::overviewCard);
    root->leaveThread();
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(lists.argsSent(), QStringList());
}

// setRootTaps() takes a running count, not an event: a changed count is a tap, and the same count
// again is none.
TEST_F(MobileChatsRootModelTest, ReselectingTheTabReturnsToTheRootReportingOnlyAChange)
{
    makeRoot();
    root->setRootTaps(1);
    EXPECT_EQ(analytics.take(), QStringList()) << "at the root nothing changes";

    root->openSelectedWyrleSettings();
    root->setSettingsShowsMemory(true);
    analytics.take();
    root->setRootTaps(2);
    EXPECT_EQ(pageKinds(), QList<PageKind>());
    EXPECT_FALSE(root->settingsShowsMemory());
    // Two pages closed in one step, yet there is one entry: the screen that ends up showing is
    // reported, not the pages passed on the way.
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("overview tab_bar")});

    root->setRootTaps(2);
    EXPECT_EQ(analytics.take(), QStringList()) << "the same count is no tap";
}

TEST_F(MobileChatsRootModelTest, TheAgentEditorReportsByHowItCloses)
{
    makeRoot();
    const MobileChatsEditAgentRequest request{.wyrleId = chatsW1,
        .roleId = QStringLiteral("r1"),
        .entryPoint = AnalyticsEntryPoint::deepLink};
    // Each row pairs a way to close the editor with the report expected after it: a cancel gives
    // "inline", a finish gives nothing, and a dismissal gives "unknown".
    const struct
    {
        std::function<void(MobileChatsRootModel &)> close;
        QStringList reported;
    } closes[] = {
        {[](MobileChatsRootModel &m) { m.sheets().cancelAgentEditor(); }, {QStringLiteral("overview inline")}},
        {[](MobileChatsRootModel &m) { m.sheets().finishAgentEditor(); }, {}},
        {[](MobileChatsRootModel &m) { m.sheets().dismissAgentEditor(); }, {QStringLiteral("overview unknown")}},
    };
    for (const auto &close : closes) {
        // Presenting stores the request and the next call tells the model that the editor is on
        // screen. Together they give one report with the entry point of the request.
        root->sheets().presentAgentEditor(request);
        root->sheets().agentEditorShown();
        EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("agent_form deep_link")});
        close.close(*root);
        EXPECT_EQ(root->sheets().editAgentRequest(), std::nullopt);
        EXPECT_EQ(analytics.take(), close.reported);
    }
    // A dismissal can follow a close that was already handled, and must not report the return a
    // second time.
    root->sheets().dismissAgentEditor();
    EXPECT_EQ(analytics.take(), QStringList()) << "a closed editor reports nothing more";
}

TEST_F(MobileChatsRootModelTest, ARenameCommitsItsAttemptAndRenamesTrimmed)
{
    makeRoot();
    chats().insertThreadIfMissing(thread);
    const FeatureAttempt renaming = attempt(FeatureAction::threadRename);
    // The surrounding spaces are removed before the rename is sent, so "  Trip  " goes out as
    // "Trip". The attempt travels with the request and must end in a single success.
    root->sheets().commitRename({.thread = thread, .attempt = renaming}, QStringLiteral("  Trip  "));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(manager.updates.argsSent(), QStringList{QStringLiteral("rename t1 Trip")});
    EXPECT_EQ(resultsOf(renaming), QStringList{QStringLiteral("success")});
}

// The counter is compared with a value taken after the thread opened, so the test doesn't depend
// on how many changes building the root or opening a thread adds.
TEST_F(MobileChatsRootModelTest, EachChangeOfScreenIsCountedAndStopsTheMarkdownCopy)
{
    makeRoot();
    const qint64 before = root->screenChanges();
    root->openThread(thread, AnalyticsEntryPoint::overviewCard);
    const qint64 afterThread = root->screenChanges();
    EXPECT_GT(afterThread, before);

    Thread withMessages = thread;
    withMessages.messageCount = 2;
    ASSERT_TRUE(exporter->copyMarkdown(withMessages, chatsWyrle(chatsW1)));
    // Without a copy known to be running, the later check that it stopped would pass for nothing.
    ASSERT_EQ(exporter->exportingThreadId(), thread.id);
    root->sheets().presentAddProviderKey({.id = QUuid::createUuid()});
    EXPECT_EQ(root->screenChanges(), afterThread + 1);
    EXPECT_EQ(exporter->exportingThreadId(), std::nullopt);
    // Closing the sheet counts as a change just like opening it; the repeated call finds no sheet
    // and leaves the counter alone.
    root->sheets().finishAddProviderKey(false);
    EXPECT_EQ(root->screenChanges(), afterThread + 2);
    root->sheets().finishAddProviderKey(false);
    EXPECT_EQ(root->screenChanges(), afterThread + 2) << "no sheet, no change";

    root->assetNavigation().open(QStringLiteral("a1"));
    EXPECT_EQ(root->screenChanges(), afterThread + 3) << "an asset request is a change too";
}

TEST_F(MobileChatsRootModelTest, TheCarriedPlaceComesFromAndGoesToTheHandoff)
{
    // Set before the root is built, because the root takes its starting wyrle and thread from the
    // handoff during construction.
    handoff.setPlace(CarriedPlace{.wyrleId = chatsW2, .thread = chatsThread(QStringLiteral("t2"), chatsW2, 4)});
    root = std::make_unique<MobileChatsRootModel>(rootDependencies());
    EXPECT_EQ(chats().selectedWyrleId(), chatsW2);
    EXPECT_EQ(chats().navigation().selectedThread()->id, QStringLiteral("t2"));
    // Reading the place doesn't use it up: it is still there with its thread after the root has
    // started from it.
    ASSERT_TRUE(handoff.place());
    EXPECT_EQ(handoff.place()->thread->id, QStringLiteral("t2"));

    root->leaveThread();
    ASSERT_TRUE(rootSettled());
    ASSERT_TRUE(handoff.place());
    EXPECT_EQ(handoff.place()->wyrleId, chatsW2);
    EXPECT_EQ(handoff.place()->thread, std::nullopt) << "the wide layout continues at the wyrle, no thread";
}

TEST_F(MobileChatsRootModelTest, SwitcherLinesNameAnotherWyrleAtWork)
{
    // t2 is put in w2's list so that activity on the thread can be traced to its wyrle. Until
    // something runs, the switcher has no other activity and an empty accessibility value.
    readyWorkspace({chatsWyrle(chatsW1), chatsWyrle(chatsW2)},
        {{chatsW2, {chatsThread(QStringLiteral("t2"), chatsW2, 4)}}});
    makeRoot();
    EXPECT_EQ(root->switcher().otherWyrleActivity(), std::nullopt);
    EXPECT_EQ(root->switcher().switcherAccessibilityValue(), QString());

    root->setRunningActivity({{QStringLiteral("t2"), ConversationActivity::moving(QStringLiteral("Writing"))}});
    const auto other = root->switcher().otherWyrleActivity();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->first, QStringLiteral("W2"));
    EXPECT_EQ(root->switcher().switcherAccessibilityValue(), QStringLiteral("W2, ") + other->second.label());
    EXPECT_EQ(root->switcher().switcherPersonName(), QStringLiteral("Account"));
}

} // namespace
} // namespace quorell::test
