// The pane choice over every kind of place, the thread actions with their
// analytics attempts, and the places and values the panes' callbacks use.

#include "viewmodels/shell/ShellContentModel.h"

#include "tests/viewmodels/shell/ShellContentFixture.h"

#include <gtest/gtest.h>

using namespace quorell;

using test::contentWyrle;
using test::navTab;
using test::navThread;
using test::navW1;
using test::navW2;
using Kind = ShellPaneChoice::Kind;

namespace {

class ShellContentModelTest : public test::ShellContentFixture
{
protected:
    // w1 selected, personal, with its overview showing.
    ShellContentModel &selectW1(ShellContentModel::Inputs inputs = {})
    {
        // Selected before the model exists, so the model starts out with w1 rather than seeing a
        // change to it. A test may pass its own wyrle, for instance a shared one, and that one is
        // kept.
        navigator->selectWyrle(navW1);
        if (!inputs.wyrle)
            inputs.wyrle = contentWyrle(navW1);
        return makeContent(std::move(inputs));
    }
};

TEST_F(ShellContentModelTest, ChoosesThePaneOfEveryPlaceWithItsChecks)
{
    ShellContentModel &model = selectW1();
    // These tabs spell out their ids, and the id becomes part of the pane identity checked in the
    // loop.
    const WorkspaceTab settingsTab(QStringLiteral("wyrle-settings-w1"), WorkspaceTabType::wyrleSettings(navW1),
        QStringLiteral("Wyrle Settings"));
    const WorkspaceTab foreignSettings(QStringLiteral("wyrle-settings-w2"), WorkspaceTabType::wyrleSettings(navW2),
        QStringLiteral("Wyrle Settings"));
    const WorkspaceTab editRole(QStringLiteral("role-r1"), WorkspaceTabType::editRole(QStringLiteral("r1")),
        QStringLiteral("Agent"));

    struct Case
    {
        QString name;
        WorkspaceTab tab;
        Kind kind;
        // The wyrle the pane works on, which is not necessarily the selected one: the add agent,
        // memory and foreign tasks cases expect w2 while w1 is selected.
        std::optional<QString> wyrleId;
    };
    // Places of another wyrle do not share one outcome. Threads, drafts and the agents page give
    // nothing, settings and people give the unavailable pane, and add agent, memory and tasks open
    // for the wyrle they name.
    const Case cases[] = {
        {QStringLiteral("own thread"), navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t1"), navW1))),
            Kind::thread, navW1},
        {QStringLiteral("thread of another wyrle"),
            navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t2"), navW2))), Kind::nothing, navW1},
        {QStringLiteral("thread without wyrle"),
            navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t3"), std::nullopt))), Kind::nothing, navW1},
        {QStringLiteral("draft"), navTab(WorkspaceTabType::draftThread(navW1)), Kind::draftThread, navW1},
        {QStringLiteral("foreign draft"), navTab(WorkspaceTabType::draftThread(navW2)), Kind::nothing, navW1},
        {QStringLiteral("add agent"), navTab(WorkspaceTabType::addRole(navW2)), Kind::addRole, navW2},
        {QStringLiteral("edit agent"), editRole, Kind::agentsStack, navW1},
        {QStringLiteral("memory"), navTab(WorkspaceTabType::memoryList(navW2)), Kind::memoryList, navW2},
        {QStringLiteral("wyrle settings"), settingsTab, Kind::wyrleSettings, navW1},
        {QStringLiteral("foreign wyrle settings"), foreignSettings, Kind::unavailable, navW1},
        {QStringLiteral("hub"), navTab(WorkspaceTabType::hub(navW1)), Kind::overview, navW1},
        {QStringLiteral("assets"), navTab(WorkspaceTabType::assets(navW1)), Kind::assets, navW1},
        {QStringLiteral("foreign tasks keep their wyrle"), navTab(WorkspaceTabType::tasks(navW2)), Kind::tasks, navW2},
        {QStringLiteral("agents"), navTab(WorkspaceTabType::wyrleAgents(navW1)), Kind::agentsStack, navW1},
        {QStringLiteral("foreign agents"), navTab(WorkspaceTabType::wyrleAgents(navW2)), Kind::nothing, navW1},
        {QStringLiteral("people"), navTab(WorkspaceTabType::wyrlePeople(navW1)), Kind::wyrlePeople, navW1},
        {QStringLiteral("foreign people"), navTab(WorkspaceTabType::wyrlePeople(navW2)), Kind::unavailable, navW1},
        {QStringLiteral("profile"), navTab(WorkspaceTabType::profile()), Kind::settingsWorkspace, navW1},
        {QStringLiteral("settings"), navTab(WorkspaceTabType::settings()), Kind::settingsWorkspace, navW1},
        {QStringLiteral("provider keys"), navTab(WorkspaceTabType::providerKeys()), Kind::providerKeys, navW1},
        {QStringLiteral("budget"), navTab(WorkspaceTabType::budget()), Kind::usageSettings, navW1},
        {QStringLiteral("usage"), navTab(WorkspaceTabType::usage()), Kind::usageSettings, navW1},
        {QStringLiteral("connections"), navTab(WorkspaceTabType::connectedApps()), Kind::connectedApps, navW1},
        {QStringLiteral("automations"), navTab(WorkspaceTabType::scheduledTasks()), Kind::scheduledTasks, navW1},
        {QStringLiteral("learning"), navTab(WorkspaceTabType::learningAndSkills()), Kind::learningSettings, navW1},
        {QStringLiteral("local code"), navTab(WorkspaceTabType::localCodeFiles()), Kind::thisMac, navW1},
        {QStringLiteral("file access"), navTab(WorkspaceTabType::fileAccess()), Kind::thisMac, navW1},
        {QStringLiteral("terms"), navTab(WorkspaceTabType::terms()), Kind::legalPage, navW1},
        {QStringLiteral("privacy"), navTab(WorkspaceTabType::privacy()), Kind::legalPage, navW1},
        {QStringLiteral("activity"), navTab(WorkspaceTabType::activity()), Kind::activity, navW1},
    };
    for (const Case &c : cases) {
        // Each tab is opened under w1, even when it names w2, so a foreign tab gets as far as the
        // model and the model's own check decides.
        navigator->openPlace(c.tab, navW1);
        const ShellPaneChoice choice = model.choice();
        EXPECT_EQ(choice.kind, c.kind) << c.name.toStdString();
        // The part before the bar is the selected wyrle, not the one in the choice: the foreign
        // tasks pane has w1 in its identity and w2 as its wyrle.
        EXPECT_EQ(choice.identity, navW1 + QLatin1Char('|') + c.tab.id()) << c.name.toStdString();
        EXPECT_EQ(choice.wyrleId, c.wyrleId) << c.name.toStdString();
    }

    navigator->openPlace(editRole, navW1);
    EXPECT_EQ(model.choice().roleId, QStringLiteral("r1"));
    // Budget and usage give the same kind of pane, so the page is what tells them apart.
    navigator->openPlace(navTab(WorkspaceTabType::budget()), navW1);
    EXPECT_EQ(model.choice().page, ShellPaneChoice::Page::budgets);
    navigator->openPlace(navTab(WorkspaceTabType::usage()), navW1);
    EXPECT_EQ(model.choice().page, ShellPaneChoice::Page::usage);
    // This is the backend id from backendUser, not the analytics account "uid".
    navigator->openPlace(navTab(WorkspaceTabType::learningAndSkills()), navW1);
    EXPECT_EQ(model.choice().userId, QStringLiteral("me"));
    navigator->openPlace(navTab(WorkspaceTabType::profile()), navW1);
    EXPECT_EQ(model.choice().settingsRequest, WorkspaceTabType::profile());
}

TEST_F(ShellContentModelTest, IdentitiesSeparateWyrlesPlacesAndSettingsRequests)
{
    // No wyrle is selected and the inputs carry none, so the choice falls to the list of wyrles.
    ShellContentModel &model = makeContent({.wyrlesLoadFailed = true});
    EXPECT_EQ(model.choice().kind, Kind::wyrleList);
    model.actions().onRetryWyrles();
    EXPECT_EQ(wyrleRetries, 1);

    // The navigator's selection and the wyrle in the inputs are set separately, so a test that
    // changes wyrle has to move both.
    navigator->selectWyrle(navW1);
    model.setInputs({.wyrle = contentWyrle(navW1)});
    EXPECT_EQ(model.choice().kind, Kind::overview);
    EXPECT_EQ(model.choice().identity, navW1) << "the overview is keyed by the wyrle";

    // The same tab in two wyrles: two screens.
    navigator->openPlace(navTab(WorkspaceTabType::activity()), navW1);
    // Kept as a string because choice() follows the navigator and would give the new place after
    // the next move.
    const QString inW1 = model.choice().identity;
    navigator->selectWyrle(navW2);
    model.setInputs({.wyrle = contentWyrle(navW2)});
    navigator->openPlace(navTab(WorkspaceTabType::activity()), navW2);
    // The tab id is the same in both, so the wyrle in front of it has to make the difference.
    // Without it, one wyrle's activity screen would be taken for the other's.
    EXPECT_NE(model.choice().identity, inW1);

    // Settings asked for twice: built afresh each time.
    navigator->openPersonPlace(ShellNavigator::PersonPlace::settings(WorkspaceTabType::usage()));
    const ShellPaneChoice first = model.choice();
    navigator->openPersonPlace(ShellNavigator::PersonPlace::settings(WorkspaceTabType::usage()));
    EXPECT_EQ(model.choice().kind, Kind::settingsWorkspace);
    EXPECT_EQ(model.choice().settingsRequest, WorkspaceTabType::usage());
    // Kind and request are equal for both openings, so the identity has to vary with each request
    // and not just with the page asked for.
    EXPECT_NE(model.choice().identity, first.identity);

    navigator->openPersonPlace(ShellNavigator::PersonPlace::onMe());
    EXPECT_EQ(model.choice().kind, Kind::tasks);
    // The person's tasks have the same kind as a wyrle's tasks; the unset wyrle is the difference.
    EXPECT_EQ(model.choice().wyrleId, std::nullopt) << "the person's own tasks";
}

TEST_F(ShellContentModelTest, DeleteConfirmedEmitsOnceWithoutCancelAndDismissedCancelsOnce)
{
    ShellContentModel &model = selectW1();
    const Thread thread = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Plans"));

    model.startDelete(thread, AnalyticsEntryPoint::toolbar);
    ASSERT_TRUE(model.deletingThread());
    // Copied out, so the target and its attempt can still be compared after the confirmation has
    // closed.
    const ThreadActionTarget confirmed = *model.deletingThread();
    EXPECT_EQ(confirmed.attempt.action, FeatureAction::threadDelete);
    EXPECT_EQ(model.deleteConfirmationTitle(), QStringLiteral("Delete “Plans”?"));
    // Committing is followed by a dismissal, the order in which a confirmation dialog closes after
    // its button is pressed. The dismissal must not cancel what was just handed on: one action is
    // recorded and no outcome is sent from here.
    model.commitDelete(confirmed);
    model.dismissDelete();
    ASSERT_EQ(threadActions.size(), 1);
    EXPECT_EQ(threadActions[0], ShellThreadAction::remove(thread, confirmed.attempt));
    EXPECT_TRUE(resultsOf(confirmed.attempt).isEmpty()) << "the sidebar finishes a committed attempt";

    model.startDelete(thread, AnalyticsEntryPoint::toolbar);
    const ThreadActionTarget dismissed = *model.deletingThread();
    // With no commit before it, the same call ends the attempt as cancelled and hands no action to
    // the owner. A cancel is not a failure, hence the category "none".
    model.dismissDelete();
    EXPECT_EQ(threadActions.size(), 1);
    EXPECT_EQ(resultsOf(dismissed.attempt), QStringList{QStringLiteral("cancelled")});
    EXPECT_EQ(analyticsClient.last(QStringLiteral("action_result"))[QStringLiteral("failure_category")].toPlainText(),
        QStringLiteral("none"));

    // The overview's own confirmation: handed on as it is, nothing shown here.
    const ThreadActionTarget fromOverview{thread,
        analytics->startFeatureAttempt(FeatureAction::threadDelete, AnalyticsEntryPoint::overviewCard, std::nullopt)};
    model.deleteFromOverview(fromOverview);
    ASSERT_EQ(threadActions.size(), 2);
    EXPECT_EQ(threadActions[1], ShellThreadAction::remove(thread, fromOverview.attempt));
    EXPECT_FALSE(model.deletingThread());
}

TEST_F(ShellContentModelTest, RenameHandsTheTitleAsTypedAndReplacedOrAbandonedAttemptsCancel)
{
    ShellContentModel &model = selectW1();
    const Thread thread = navThread(QStringLiteral("t1"), navW1);

    model.startRename(thread, AnalyticsEntryPoint::toolbar);
    const ThreadActionTarget first = *model.renamingThread();
    // The spaces are deliberate: the model hands over "  New " untrimmed, so whoever receives the
    // action sees exactly what was typed.
    model.commitRename(first, QStringLiteral("  New "));
    model.dismissRename();
    ASSERT_EQ(threadActions.size(), 1);
    EXPECT_EQ(threadActions[0].title, QStringLiteral("  New "));
    EXPECT_EQ(threadActions[0].kind, ShellThreadAction::Kind::rename);
    EXPECT_TRUE(resultsOf(first.attempt).isEmpty());

    // A new start while a sheet is up replaces the first target.
    model.startRename(thread, AnalyticsEntryPoint::toolbar);
    const ThreadActionTarget replaced = *model.renamingThread();
    // Cancels the first attempt although the thread is the same, because each start has an attempt
    // of its own and a replaced one could no longer be finished by the sheet.
    model.startRename(thread, AnalyticsEntryPoint::overviewCard);
    EXPECT_EQ(resultsOf(replaced.attempt), QStringList{QStringLiteral("cancelled")});
    const ThreadActionTarget open = *model.renamingThread();
    // Both targets are for thread t1, so a target's id cannot rest on the thread alone; a sheet
    // keyed by it is seen as a new one.
    EXPECT_NE(open.id(), replaced.id());

    // Another wyrle closes it; the same wyrle again does not.
    int renaming = 0;
    // The signal names the field that changed, and new inputs can change several. Connected after
    // the starts above, the counter sees one change to renamingThread: its closing.
    QObject::connect(&model, &ShellContentModel::changed, [&renaming](ShellContentModel::Field field) {
        if (field == ShellContentModel::Field::renamingThread)
            ++renaming;
    });
    // Only isLoadingRoles differs while the wyrle id stays w1, so an ordinary refresh of the
    // inputs must not close a sheet someone is typing in.
    model.setInputs({.wyrle = contentWyrle(navW1), .isLoadingRoles = true});
    EXPECT_TRUE(model.renamingThread());
    model.setInputs({.wyrle = contentWyrle(navW2)});
    EXPECT_FALSE(model.renamingThread());
    EXPECT_EQ(renaming, 1);
    EXPECT_EQ(resultsOf(open.attempt), QStringList{QStringLiteral("cancelled")});
}

TEST_F(ShellContentModelTest, ArchiveTogglesAtOnceWithTheirOwnAttempts)
{
    ShellContentModel &model = selectW1();
    Thread archived = navThread(QStringLiteral("t1"), navW1);
    archived.isArchived = true;

    // The direction comes from the thread's own state: t1 is archived and gets unarchived, t2 is
    // not and gets archived. Nothing asks for confirmation, so both actions are recorded as soon
    // as the calls return.
    model.toggleArchive(archived, AnalyticsEntryPoint::toolbar);
    model.toggleArchive(navThread(QStringLiteral("t2"), navW1), AnalyticsEntryPoint::overviewCard);
    ASSERT_EQ(threadActions.size(), 2);
    EXPECT_EQ(threadActions[0].kind, ShellThreadAction::Kind::unarchive);
    EXPECT_EQ(threadActions[0].attempt.action, FeatureAction::threadUnarchive);
    EXPECT_EQ(threadActions[1].kind, ShellThreadAction::Kind::archive);
    EXPECT_EQ(threadActions[1].attempt.action, FeatureAction::threadArchive);
    EXPECT_FALSE(model.deletingThread());
    EXPECT_FALSE(model.renamingThread());
}

TEST_F(ShellContentModelTest, CommandActionsOfferSharingOnlyFromPersonalWyrlesWhenASharedOneExists)
{
    const Wyrle personal = contentWyrle(navW1);
    const Wyrle shared = contentWyrle(navW2, WyrleType::shared);
    struct Case
    {
        QString name;
        Wyrle pane;
        QList<Wyrle> wyrles;
        bool offered;
    };
    // Sharing needs both conditions, a personal wyrle in the pane and a shared one in the list;
    // the second and third cases each take one of them away.
    const Case cases[] = {
        {QStringLiteral("personal pane, a shared wyrle exists"), personal, {personal, shared}, true},
        {QStringLiteral("personal pane, no shared wyrle"), personal, {personal}, false},
        {QStringLiteral("shared pane"), shared, {personal, shared}, false},
    };
    ShellContentModel &model = selectW1();
    for (const Case &c : cases) {
        model.setInputs({.wyrle = c.pane, .wyrles = c.wyrles, .showsDetails = true});
        const ThreadCommandActions actions =
            model.threadCommandActions(navThread(QStringLiteral("t1"), c.pane.id), c.pane);
        // The callback itself is left empty when sharing is not offered, so callers must test it
        // before they call it.
        EXPECT_EQ(bool(actions.shareAsProposal), c.offered) << c.name.toStdString();
        EXPECT_TRUE(actions.showsDetails);
    }

    // The last loop round left showsDetails at true, so the toggle asks for false. The fixture
    // records the wish without applying it, which leaves the model's own input unchanged.
    model.threadCommandActions(navThread(QStringLiteral("t1"), navW1), personal).toggleDetails();
    EXPECT_EQ(showsDetailsWrites, QList<bool>{false});
    model.setInputs({.wyrle = personal, .wyrles = {personal, shared}});
    model.threadCommandActions(navThread(QStringLiteral("t1"), navW1), personal)
        .shareAsProposal(AnalyticsEntryPoint::toolbar);
    ASSERT_TRUE(model.sharingThread());
    EXPECT_EQ(model.sharingThread()->attempt.action, FeatureAction::threadShareProposal);
    // Two wyrles are in the list, but the personal one is no target for a proposal, so one
    // remains.
    EXPECT_EQ(model.shareTargets().size(), 1);
}

TEST_F(ShellContentModelTest, DeleteConfirmationTextsFollowTheSelectedWyrle)
{
    ShellContentModel &model = selectW1();
    EXPECT_EQ(model.deleteConfirmationTitle(), QStringLiteral("Delete “Untitled”?")) << "no target";
    // The title is an empty string here, where the check above had no target at all; both end in
    // the same placeholder.
    model.startDelete(navThread(QStringLiteral("t1"), navW1, QString()), AnalyticsEntryPoint::toolbar);
    EXPECT_EQ(model.deleteConfirmationTitle(), QStringLiteral("Delete “Untitled”?")) << "an empty title";
    EXPECT_EQ(model.deleteConfirmationMessage(), QStringLiteral("The thread and its messages are removed."));
    // The id stays w1 and only the type changes, and the message follows at once because it is
    // made from the current inputs.
    model.setInputs({.wyrle = contentWyrle(navW1, WyrleType::shared)});
    EXPECT_EQ(model.deleteConfirmationMessage(),
        QStringLiteral("The thread and its messages are removed for everyone in this wyrle."));
    // Without a wyrle the wording falls back to the one that does not mention everyone.
    model.setInputs({});
    EXPECT_EQ(model.deleteConfirmationMessage(), QStringLiteral("The thread and its messages are removed."));
}

TEST_F(ShellContentModelTest, PanesOpenPlacesReportingOnlyChangedSurfaces)
{
    ShellContentModel &model = selectW1();
    // Drops whatever selecting the wyrle has sent, so the exact comparison below sees the opened
    // places alone.
    analyticsClient.clear();

    model.openTasks();
    model.openTasks();
    EXPECT_EQ(surfaceViews(), QStringList{QStringLiteral("tasks@overview_card")}) << "the second open changes nothing";

    // The thread has no title, so its tab takes the placeholder. Opening it also asks the owner to
    // refresh the thread list of w1.
    model.openThreadFromOverview(navThread(QStringLiteral("t1"), navW1));
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Untitled"));
    EXPECT_EQ(refreshedWyrles, QStringList{navW1});

    model.openWyrleSettings();
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("wyrle-settings-w1"));
    model.openMemory(navW1);
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("memory-list-w1"));
    EXPECT_EQ(surfaceViews().last(), QStringLiteral("memory@inline"));

    // A task's thread opens in its own wyrle, and not at all without one.
    const int before = surfaceViews().size();
    model.openTaskThread(navThread(QStringLiteral("t9"), std::nullopt));
    EXPECT_EQ(surfaceViews().size(), before);
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("memory-list-w1"));
    // Going to a thread of w2 changes the selected wyrle as well; opening it under w1 would make
    // it a foreign thread, for which the pane choice is nothing.
    model.openTaskThread(navThread(QStringLiteral("t9"), navW2, QStringLiteral("Elsewhere")));
    EXPECT_EQ(navigator->selectedWyrleId(), navW2);
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("t9"));
}

TEST_F(ShellContentModelTest, OverviewAskOpensTheThreadOnlyWhenNobodyMoved)
{
    ShellContentModel &model = selectW1();
    analyticsClient.clear();

    // The returned callable is to be run once the thread exists. Opening the tasks in between
    // counts as moving away, so the late answer must leave the person on that page.
    const auto moved = model.askOverview();
    model.openTasks();
    moved(navThread(QStringLiteral("t1"), navW1));
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("tasks-w1"));

    // Goes back to the overview first, so the second question starts there and nothing happens
    // between asking and answering.
    navigator->openOverview();
    const int views = surfaceViews().size();
    const auto stayed = model.askOverview();
    stayed(navThread(QStringLiteral("t2"), navW1));
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("t2"));
    EXPECT_EQ(surfaceViews().size(), views) << "the answer sends no surface";
}

TEST_F(ShellContentModelTest, OverviewListsItsThreadsAndLeadsWithConnectOnlyInTheDefaultWyrle)
{
    // Threads a and d belong to w1, b belongs to w2 and c to no wyrle, so a and d remain, in the
    // order given. The account list is passed explicitly as empty, and the default wyrle then
    // leads with connecting a provider.
    ShellContentModel &model = selectW1({.wyrle = contentWyrle(navW1, WyrleType::personal, true),
        .wyrleThreads = {navThread(QStringLiteral("a"), navW1), navThread(QStringLiteral("b"), navW2),
            navThread(QStringLiteral("c"), std::nullopt), navThread(QStringLiteral("d"), navW1)},
        .providerAccounts = QList<ProviderAccount>{}});
    QStringList ids;
    for (const Thread &thread : model.overviewThreads())
        ids.append(thread.id);
    EXPECT_EQ(ids, QStringList({QStringLiteral("a"), QStringLiteral("d")}));
    EXPECT_EQ(model.overviewLead(), OverviewProviderAsk::connect());

    // Goes out through the deep link callback, so the owner does the navigation and not the model.
    model.openProviderKeys();
    ASSERT_EQ(deepLinks.size(), 1);

    // Starts from a copy of the current inputs, so isDefault is the one difference and the missing
    // lead cannot come from the accounts. The wyrle can be dereferenced because selectW1 has
    // filled it in.
    ShellContentModel::Inputs other = model.inputs();
    other.wyrle->isDefault = false;
    model.setInputs(other);
    EXPECT_EQ(model.overviewLead(), std::nullopt);
}

TEST_F(ShellContentModelTest, RevealingAnAssetClearsTheRequestAndConsumesThePendingOne)
{
    ShellContentModel &model =
        selectW1({.pendingAssetToOpen = QStringLiteral("a1"), .pendingAssetEntryPoint = AnalyticsEntryPoint::deepLink});
    EXPECT_EQ(model.initialAssetId(), QStringLiteral("a1"));
    EXPECT_EQ(model.initialAssetEntryPoint(), AnalyticsEntryPoint::deepLink);

    // The id is the same as the pending one, but the entry point changes from deep link to inline,
    // so a reveal asked for inside the content takes precedence over the pending request.
    model.revealAsset(QStringLiteral("a1"));
    EXPECT_EQ(model.initialAssetEntryPoint(), AnalyticsEntryPoint::inlineContent);
    // One report settles both requests for a1: the model's own is cleared, and the owner is told
    // once that the pending one is used up.
    model.assetRevealed(QStringLiteral("a1"));
    EXPECT_EQ(model.assetToReveal(), std::nullopt);
    EXPECT_EQ(pendingAssetsConsumed, 1);

    // The fixture merely counts, so the inputs still hold a1. An asset with another id must not
    // consume it.
    model.assetRevealed(QStringLiteral("other"));
    EXPECT_EQ(pendingAssetsConsumed, 1);
}

TEST_F(ShellContentModelTest, DraftParticipantsAreStoredAndAnEmptySetForgotten)
{
    ShellContentModel &model = selectW1();
    model.setDraftParticipants(navW1, {QStringLiteral("u1")});
    EXPECT_EQ(navigator->draftParticipantUserIds().value(navW1), QSet<QString>{QStringLiteral("u1")});
    // Checked with contains() because value() returns an empty set for a missing key too, and
    // would not show whether the entry was removed.
    model.setDraftParticipants(navW1, {});
    EXPECT_FALSE(navigator->draftParticipantUserIds().contains(navW1));
}

} // namespace

namespace {

TEST_F(ShellContentModelTest, CancellerReportsOnlyAttemptsThatLeaveWhileOpen)
{
    const FeatureAttempt first =
        analytics->startFeatureAttempt(FeatureAction::threadRename, AnalyticsEntryPoint::toolbar, std::nullopt);
    const FeatureAttempt second =
        analytics->startFeatureAttempt(FeatureAction::threadRename, AnalyticsEntryPoint::toolbar, std::nullopt);
    const FeatureAttempt committed =
        analytics->startFeatureAttempt(FeatureAction::threadDelete, AnalyticsEntryPoint::toolbar, std::nullopt);
    // From here on the outcome belongs to whoever carries the action out, so the canceller has to
    // leave this attempt alone.
    analytics->markFeatureAttemptCommitted(committed);

    ReplacedAttemptCanceller canceller(*analytics);
    canceller.watch(first);
    // The first call sets the starting value and the second repeats it. Neither makes an attempt
    // leave, so nothing is cancelled until another one takes its place.
    canceller.watch(first);
    EXPECT_TRUE(resultsOf(first).isEmpty()) << "a value already set at first is not a change";
    canceller.watch(second);
    EXPECT_EQ(resultsOf(first), QStringList{QStringLiteral("cancelled")});
    canceller.watch(committed);
    // Disappearing treats the watched attempt as one that leaves. An open one would be cancelled
    // here, but the one being watched is committed, so it stays without an outcome.
    canceller.disappear();
    EXPECT_EQ(resultsOf(second), QStringList{QStringLiteral("cancelled")});
    EXPECT_TRUE(resultsOf(committed).isEmpty()) << "the side carrying it out finishes a committed attempt";
}

TEST_F(ShellContentModelTest, ThreadPaneOffersOnlyTheUsersOwnAgentsInASharedWyrle)
{
    Role own;
    own.id = QStringLiteral("own");
    own.createdBy = QStringLiteral("me");
    Role theirs;
    theirs.id = QStringLiteral("theirs");
    theirs.createdBy = QStringLiteral("other");
    // Ownership is decided by createdBy against the backend user id "me", so one of the two agents
    // is offered.
    ShellContentModel &model = selectW1({.wyrle = contentWyrle(navW1, WyrleType::shared), .roles = {own, theirs}});
    ASSERT_EQ(model.threadRoles().size(), 1);
    EXPECT_EQ(model.threadRoles().first().id, QStringLiteral("own"));
    // With no known user the list is empty, not unfiltered; otherwise agents of other people would
    // be offered until the record arrived.
    backendUser.set(std::nullopt);
    EXPECT_TRUE(model.threadRoles().isEmpty());
    // The user record arriving late counts from then on.
    backendUser.set(User{.id = QStringLiteral("me")});
    // No new inputs were passed, so the model has to take up the current user by itself.
    ASSERT_EQ(model.threadRoles().size(), 1);
    backendUser.set(std::nullopt);
    // The user is cleared again on purpose: in a personal wyrle both agents are offered, whoever
    // created them and even when the user is unknown.
    model.setInputs({.wyrle = contentWyrle(navW1), .roles = {own, theirs}});
    EXPECT_EQ(model.threadRoles().size(), 2);
}

TEST_F(ShellContentModelTest, ClosingAnAgentFormReturnsToTheAgentsPlace)
{
    ShellContentModel &model = selectW1();
    const WorkspaceTab addRole = navTab(WorkspaceTabType::addRole(navW1));
    navigator->openPlace(addRole, navW1);
    // Clears the record after the form is open, so the single view counted below comes from
    // closing it.
    analyticsClient.clear();
    model.closePlace(addRole, AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("wyrle-agents-w1"));
    EXPECT_EQ(surfaceViews().size(), 1);

    navigator->openPlace(addRole, navW1);
    // Leads to the same place as before, but without an entry point no view is sent. The count
    // stays at 1 over both rounds, so reopening the form through the navigator adds none either.
    model.closePlace(addRole, std::nullopt);
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("wyrle-agents-w1"));
    EXPECT_EQ(surfaceViews().size(), 1) << "a saved form closes without an event";
}

} // namespace

namespace {

TEST_F(ShellContentModelTest, PersistedMessagesReachTheExportOnlyForTheThreadOnScreen)
{
    // Set so that the export could read a thread. With no identity nothing is readable, and the
    // refusals below would hold for the wrong reason.
    exportIdentity = ThreadMarkdownExportIdentity{.firebaseUserId = QStringLiteral("fb")};
    ShellContentModel &model = selectW1();
    const Thread thread = navThread(QStringLiteral("t1"), navW1);
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW1);
    ChatMessage message;
    message.role = QStringLiteral("user");
    const QList<ChatMessage> messages{message};

    // Each refused call differs from the accepted one in a single respect: first the wyrle, then
    // the thread, then what is on screen.
    model.notePersistedMessages(messages, QStringLiteral("t1"), navW2);
    EXPECT_FALSE(exporter->readableThread()) << "another wyrle's pane";
    model.notePersistedMessages(messages, QStringLiteral("t2"), navW1);
    EXPECT_FALSE(exporter->readableThread()) << "another thread";
    // The thread's tab stays open beneath the person place but is covered by it, so it no longer
    // counts as the thread on screen.
    navigator->openPersonPlace(ShellNavigator::PersonPlace::activity());
    model.notePersistedMessages(messages, QStringLiteral("t1"), navW1);
    EXPECT_FALSE(exporter->readableThread()) << "under a person place";

    // Removing the person place uncovers the thread without opening it again. The same call that
    // was refused a moment ago now goes through, so the cover was the reason for the refusal.
    navigator->setPersonPlace(std::nullopt);
    model.notePersistedMessages(messages, QStringLiteral("t1"), navW1);
    ASSERT_TRUE(exporter->readableThread());
    EXPECT_EQ(exporter->readableThread()->id, QStringLiteral("t1"));
}

} // namespace
