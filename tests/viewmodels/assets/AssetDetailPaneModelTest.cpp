// The asset detail pane without painting: the load while shown and its
// restarts, the brief it reads, the action bar's phases, the revoke of a
// link, the reloads the change notices start and what it announces.

#include "viewmodels/assets/AssetDetailPaneModel.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/notify/NotificationBus.h"
#include "services/assets/appsend/AssetAppExportsDidChange.h"
#include "services/assets/sharing/AssetExternalSharesDidChange.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/assets/HeldLibraryService.h"
#include "viewmodels/assets/AssetDetailViewModel.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using K = AssetAction::Kind;

// Drives the pane model over a service whose replies wait for the test, so the states between
// request and answer can be checked. Showing the pane starts a load, which answerLoad answers step
// by step; setInputs plays the owner handing in a changed asset or other actions. A pressed action
// goes through the inputs to PaneHeldActions, and its outcome then stays up for two seconds of the
// fake clock. Service, bus, announcer and clock are shared by the panes built in one test, so
// counts are taken before a step and compared after it.
Asset paneAsset()
{
    Asset asset;
    asset.id = u"a1"_qs;
    asset.title = u"Plan"_qs;
    asset.type = AssetType{u"design_mockup"_qs};
    asset.fileCount = 1;
    asset.updatedAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC);
    return asset;
}

// The flag has three states. An empty one means unknown, and going from unknown to out of date
// isn't announced as a change.
AssetExternalShare paneShare(const QString &id, std::optional<bool> sourceChanged)
{
    AssetExternalShare share;
    share.id = id;
    share.sourceChanged = sourceChanged;
    return share;
}

// The two flags are independent: a copy can be disconnected and still current, and its status then
// names both.
AssetAppExport paneCopy(const QString &id, AssetAppExportApp app, bool sourceChanged, bool disconnected = false)
{
    AssetAppExport copy;
    copy.id = id;
    copy.app = app;
    copy.sourceChanged = sourceChanged;
    copy.disconnected = disconnected;
    return copy;
}

// The owner's side of the pane's actions: each one waits for the test.
struct PaneHeldActions
{
    // Both lists grow together, so one index gives an action and the reply it waits for.
    QList<AssetAction> asked;
    QList<SharedCompletion<bool>> replies;
};

// The list and this coroutine hold copies of one completion, so finishing the copy in the list
// resumes the wait here. The action is taken by value to last through the suspension; held is a
// plain pointer and has to outlive it.
QCoro::Task<bool> paneHeldAction(PaneHeldActions *held, AssetAction action)
{
    const SharedCompletion<bool> reply;
    held->asked.append(action);
    held->replies.append(reply);
    co_return co_await reply.wait();
}

class AssetDetailPaneModelTest : public ::testing::Test
{
protected:
    // The order matters. Waiting actions are answered first, then ten seconds carry any outcome
    // past its two, then the held requests fail, and last the pane goes, while everything it uses
    // still exists.
    void TearDown() override
    {
        for (SharedCompletion<bool> &reply : held.replies) {
            // A test may have answered some replies already, so those are passed over.
            if (!reply.isFinished())
                reply.finish(false);
        }
        pumpEvents();
        clock.advance(10s);
        pumpEvents();
        service.failAllHeld();
        pane.reset();
        pumpEvents();
    }

    // The default offer has a status action, a send and a utility among the primary ones, so one
    // set of inputs covers a button, Send To and More. The callback captures the fixture, which
    // outlives its panes.
    AssetDetailInputs inputs(Asset asset = paneAsset())
    {
        return AssetDetailInputs{
            .asset = std::move(asset),
            .primaryActions = {AssetAction::of(K::approve), AssetAction::sendTo(AssetSendDestination::link),
                AssetAction::of(K::download)},
            .overflowActions = {AssetAction::of(K::archive), AssetAction::of(K::copyReference)},
            .style = AssetDetailStyle::inspector,
            .onAction = [this](AssetAction action) { return paneHeldAction(&held, action); },
        };
    }

    // The new pane is built before the old one is destroyed, so for a moment both exist on the
    // same bus. The returned reference lasts until the next makePane or reset.
    AssetDetailPaneModel &makePane(AssetDetailInputs paneInputs)
    {
        pane = std::make_unique<AssetDetailPaneModel>(
            AssetDetailPaneModel::Services{
                .service = service,
                .bus = bus,
                .announcer = announcer,
                .clock = clock,
                .accountId = u"u1"_qs,
            },
            std::move(paneInputs));
        return *pane;
    }
    AssetDetailPaneModel &makePane() { return makePane(inputs()); }

    // Answers the load in flight: files, links, exports, then relations.
    void answerLoad(const QList<AssetExternalShare> &shares = {}, const QList<AssetAppExport> &copies = {})
    {
        // Needs a load in flight, since it answers the newest file listing.
        service.fileListings.last().reply.finish({});
        // The links are asked for after the files are answered. The last listing may belong to an
        // earlier load, so the wait is for one that is still open.
        ASSERT_TRUE(pumpUntil(
            [&] { return !service.shareListings.isEmpty() && !service.shareListings.last().reply.isFinished(); }));
        service.shareListings.last().reply.finish(shares);
        ASSERT_TRUE(pumpUntil(
            [&] { return !service.exportListings.isEmpty() && !service.exportListings.last().reply.isFinished(); }));
        service.exportListings.last().reply.finish(copies);
        // The relations have been asked for by this point, so they need no wait of their own.
        service.relationListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil([&] { return pane->loadTask() && pane->loadTask()->isFinished(); }));
    }

    // Reloads the links through the pane and answers with shares.
    void reloadSharesWith(const QList<AssetExternalShare> &shares)
    {
        // The count from before tells the new request from one answered earlier; without it last()
        // could be the old listing.
        const qsizetype before = service.shareListings.size();
        const TaskHandle reloading = pane->reloadShares();
        ASSERT_TRUE(pumpUntil([&] { return service.shareListings.size() > before; }));
        service.shareListings.last().reply.finish(shares);
        ASSERT_TRUE(pumpUntil([&] { return reloading.isFinished(); }));
    }

    void reloadCopiesWith(const QList<AssetAppExport> &copies)
    {
        // The same wait as for the links: a new listing has to arrive before last() is answered.
        const qsizetype before = service.exportListings.size();
        const TaskHandle reloading = pane->reloadAppExports();
        ASSERT_TRUE(pumpUntil([&] { return service.exportListings.size() > before; }));
        service.exportListings.last().reply.finish(copies);
        ASSERT_TRUE(pumpUntil([&] { return reloading.isFinished(); }));
    }

    // Runs perform until the owner was asked.
    void performAndWait(const AssetAction &action)
    {
        // Waits for one more request to the owner, so the action is working when this returns and
        // its reply is the last in the list.
        const qsizetype before = held.asked.size();
        pane->perform(action);
        ASSERT_TRUE(pumpUntil([&] { return held.asked.size() > before; }));
    }

    // The index counts from 0 in the order the owner was asked. Pumping lets the pane take in the
    // result before the test looks.
    void answerAction(qsizetype index, bool succeeded)
    {
        held.replies[index].finish(succeeded);
        pumpEvents();
    }

    QStringList buttonIds() const
    {
        QStringList ids;
        for (const AssetAction &action : pane->buttonActions())
            ids.append(action.id());
        return ids;
    }

    // Members are destroyed in reverse order, so the pane, declared last, goes before the service,
    // bus, announcer and clock it was given.
    HeldLibraryService service;
    NotificationBus bus;
    RecordingAnnouncer announcer;
    FakeClock clock;
    PaneHeldActions held;
    std::unique_ptr<AssetDetailPaneModel> pane;
};

} // namespace

TEST_F(AssetDetailPaneModelTest, TheLoadRunsWhileShownAndRestartsOnlyForANewRevision)
{
    makePane();
    EXPECT_TRUE(service.fileListings.isEmpty()) << "nothing loads before the pane shows";
    pane->shown();
    // No pumping in between: the first request goes out within shown itself.
    ASSERT_EQ(service.fileListings.size(), 1);
    answerLoad();

    Asset retitled = paneAsset();
    retitled.title = u"Another title"_qs;
    pane->setInputs(inputs(retitled));
    pumpEvents();
    EXPECT_EQ(service.fileListings.size(), 1) << "a new title is the same revision";

    const struct
    {
        const char *what;
        std::function<void(Asset &)> change;
    } changes[] = {
        {"updated", [](Asset &a) { a.updatedAt = a.updatedAt->addSecs(60); }},
        {"file count", [](Asset &a) { a.fileCount = 4; }},
        {"key id", [](Asset &a) { a.keyId = u"k2"_qs; }},
    };
    // The changes add up in one asset, so each step differs from the one before in a single field,
    // and each has to restart the load by itself.
    Asset current = paneAsset();
    for (const auto &c : changes) {
        c.change(current);
        const qsizetype before = service.fileListings.size();
        pane->setInputs(inputs(current));
        EXPECT_EQ(service.fileListings.size(), before + 1) << c.what;
    }
    // Each restart cancelled the load before it.
    for (qsizetype i = 1; i + 1 < service.fileListings.size(); ++i)
        EXPECT_EQ(service.fileListings[i].reply.waiters(), 0) << i;
    // Answers the newest load alone; the cancelled ones before it get no reply.
    answerLoad();
}

TEST_F(AssetDetailPaneModelTest, LeavingTheScreenCancelsTheLoadWithoutErrorsAndReturningLoadsAgain)
{
    makePane();
    pane->shown();
    ASSERT_EQ(service.fileListings.size(), 1);
    pane->hidden();
    pumpEvents();
    // The load has to end by itself, though its file listing is never answered.
    ASSERT_TRUE(pumpUntil([&] { return pane->loadTask()->isFinished(); }));
    const AssetDetailViewModel &detail = pane->detail();
    // Being cancelled isn't a failure, so none of the four messages may appear and the loading
    // state has to end.
    EXPECT_EQ(detail.errorMessage(), std::nullopt);
    EXPECT_EQ(detail.filesErrorMessage(), std::nullopt);
    EXPECT_EQ(detail.relationsErrorMessage(), std::nullopt);
    EXPECT_EQ(detail.sharesErrorMessage(), std::nullopt);
    EXPECT_FALSE(detail.isLoading());

    pane->shown();
    // The revision is the same as before, yet it counts as not loaded because the first load was
    // cut short.
    ASSERT_EQ(service.fileListings.size(), 2) << "the same asset loads again after a cut-short load";
    answerLoad({paneShare(u"s1"_qs, false)});
    EXPECT_EQ(pane->detail().shares().size(), 1);
}

TEST_F(AssetDetailPaneModelTest, OnlyAFullPaneOfABriefIsTheBriefPageAndTheLoadReadsTheBrief)
{
    // Varies the description alone, since the brief is read from it as JSON.
    const auto brief = [](std::optional<QString> description) {
        Asset asset = paneAsset();
        asset.type = AssetType{u"implementation_brief"_qs};
        asset.description = std::move(description);
        return asset;
    };
    const struct
    {
        const char *what;
        Asset asset;
        AssetDetailStyle style;
        // These expectations are separate: the page follows from type and style, hasBrief and
        // failed from the text. Broken JSON still gets the brief page but reports a failure, while
        // "{}" gives no brief and no failure.
        bool briefPage;
        bool hasBrief;
        bool failed;
    } cases[] = {
        {"brief, full", brief(u"{\"summary\":\"Build it\"}"_qs), AssetDetailStyle::full, true, true, false},
        {"brief, inspector", brief(u"{\"summary\":\"Build it\"}"_qs), AssetDetailStyle::inspector, false, true, false},
        {"unreadable brief", brief(u"{not json"_qs), AssetDetailStyle::full, true, false, true},
        {"empty brief", brief(u"{}"_qs), AssetDetailStyle::full, true, false, false},
        {"another type, full", paneAsset(), AssetDetailStyle::full, false, false, false},
    };
    for (const auto &c : cases) {
        AssetDetailInputs paneInputs = inputs(c.asset);
        paneInputs.style = c.style;
        makePane(std::move(paneInputs));
        EXPECT_EQ(pane->showsBriefPage(), c.briefPage) << c.what;
        // Nothing is decoded before the pane shows, even with the text at hand.
        EXPECT_EQ(pane->decodedBriefAssetId(), std::nullopt) << c.what;
        pane->shown();
        // Set right after shown, without pumping, and for an asset of another type too: the id
        // tells which asset was looked at, not that a brief was found.
        EXPECT_EQ(pane->decodedBriefAssetId(), c.asset.id) << c.what;
        EXPECT_EQ(pane->decodedBrief().has_value(), c.hasBrief) << c.what;
        EXPECT_EQ(pane->briefDecodeFailed(), c.failed) << c.what;
        // Cancels this pane's load, which the test leaves unanswered, before the next pane takes
        // its place.
        pane->hidden();
        pumpEvents();
    }
}

TEST_F(AssetDetailPaneModelTest, AStatusActionShowsItsProgressAndOutcomeForTwoSecondsEvenAfterTheOwnerDropsIt)
{
    makePane();
    const AssetAction approve = AssetAction::of(K::approve);
    EXPECT_EQ(buttonIds(), (QStringList{u"approve"_qs, u"download"_qs})) << "sends never become buttons";
    // The link send in the primary list shows up here instead of as a button.
    EXPECT_TRUE(pane->showsSendTo());
    EXPECT_TRUE(pane->showsMore());

    performAndWait(approve);
    EXPECT_EQ(pane->phase(approve), ActionPhase::working);
    // The pressed button alone is blocked; Download can still be used meanwhile.
    EXPECT_TRUE(pane->isButtonDisabled(approve));
    EXPECT_FALSE(pane->isButtonDisabled(AssetAction::of(K::download)));
    answerAction(0, true);
    EXPECT_EQ(pane->phase(approve), ActionPhase::succeeded);

    // The approved asset no longer offers approving: the button stays where it was.
    AssetDetailInputs approved = inputs();
    // Plays the owner after a successful approval: the action is gone from the offer while its
    // outcome still shows.
    approved.primaryActions = {AssetAction::of(K::download)};
    pane->setInputs(std::move(approved));
    EXPECT_EQ(buttonIds(), (QStringList{u"approve"_qs, u"download"_qs}));
    // The kept button is there to show the outcome, so it can't be pressed.
    EXPECT_TRUE(pane->isButtonDisabled(approve));

    // Checks the edge: at 1999 ms the outcome is still up, and one more millisecond makes the full
    // 2000 and takes both phase and button away.
    clock.advance(1999ms);
    pumpEvents();
    EXPECT_EQ(pane->phase(approve), ActionPhase::succeeded);
    clock.advance(1ms);
    pumpEvents();
    EXPECT_EQ(pane->phase(approve), ActionPhase::idle);
    EXPECT_EQ(buttonIds(), QStringList{u"download"_qs});
}

TEST_F(AssetDetailPaneModelTest, AFailedStatusActionShowsFailureThenFreesItsControl)
{
    makePane();
    const AssetAction approve = AssetAction::of(K::approve);
    performAndWait(approve);
    answerAction(0, false);
    EXPECT_EQ(pane->phase(approve), ActionPhase::failed);
    // A failure holds its button as long as a success does, then it can be tried again.
    EXPECT_TRUE(pane->isButtonDisabled(approve));
    clock.advance(2s);
    pumpEvents();
    EXPECT_EQ(pane->phase(approve), ActionPhase::idle);
    EXPECT_FALSE(pane->isButtonDisabled(approve));
}

// What was pressed stays under the pointer while its outcome shows, whatever
// the owner offers meanwhile; those chosen from More follow the buttons.
TEST_F(AssetDetailPaneModelTest, LeftoverActionsKeepThePlacesTheyWerePressedIn)
{
    const auto actions = [](std::initializer_list<K> kinds) {
        QList<AssetAction> list;
        for (const K kind : kinds)
            list.append(AssetAction::of(kind));
        return list;
    };
    const struct
    {
        const char *what;
        QList<AssetAction> primary;
        QList<AssetAction> overflow;
        QList<AssetAction> pressed;
        // What the owner offers once the outcomes are in; buttons is the row expected while they
        // still show.
        QList<AssetAction> offeredAfter;
        QStringList buttons;
    } cases[] = {
        {"a proposal gives way to its review", actions({K::propose, K::download}), {}, actions({K::propose}),
            actions({K::approve, K::sendBack, K::download}),
            {u"propose"_qs, u"approve"_qs, u"sendBack"_qs, u"download"_qs}},
        {"both buttons dropped", actions({K::sendBack, K::approve}), {}, actions({K::approve, K::sendBack}),
            actions({K::download}), {u"sendBack"_qs, u"approve"_qs, u"download"_qs}},
        {"two from More, by id", actions({K::download}), actions({K::unarchive, K::archive}),
            actions({K::unarchive, K::archive}), actions({K::download}),
            {u"download"_qs, u"archive"_qs, u"unarchive"_qs}},
    };
    // In the first case propose was at the front and stays ahead of the new approve. In the second
    // approve was pressed first, yet sendBack keeps its earlier place. In the third the two from
    // More follow download, and archive comes before unarchive by id.
    for (const auto &c : cases) {
        AssetDetailInputs before = inputs();
        before.primaryActions = c.primary;
        before.overflowActions = c.overflow;
        makePane(std::move(before));
        // Empties the record so that the indexes below count this case's presses alone.
        held = {};
        for (const AssetAction &action : c.pressed)
            performAndWait(action);
        // Answers in reverse order of pressing, so a row sorted by when the outcomes came in would
        // not match.
        for (qsizetype i = held.replies.size() - 1; i >= 0; --i)
            answerAction(i, true);
        AssetDetailInputs after = inputs();
        after.primaryActions = c.offeredAfter;
        after.overflowActions = {};
        pane->setInputs(std::move(after));
        EXPECT_EQ(buttonIds(), c.buttons) << c.what;
        // Once the outcomes are over, only what is offered stays.
        clock.advance(2s);
        pumpEvents();
        QStringList offered;
        for (const AssetAction &action : c.offeredAfter)
            offered.append(action.id());
        EXPECT_EQ(buttonIds(), offered) << c.what;
    }
}

TEST_F(AssetDetailPaneModelTest, AnOverflowStatusActionShowsOnMoreUntilTheOwnerDropsItThenOnAButton)
{
    makePane();
    const AssetAction archive = AssetAction::of(K::archive);
    EXPECT_EQ(pane->overflowPhase(), ActionPhase::idle);
    EXPECT_FALSE(pane->isMoreDisabled());
    performAndWait(archive);
    EXPECT_EQ(pane->overflowPhase(), ActionPhase::working);
    // One running action from the menu blocks More as a whole, since its progress is shown there.
    EXPECT_TRUE(pane->isMoreDisabled());
    EXPECT_EQ(buttonIds(), (QStringList{u"approve"_qs, u"download"_qs})) << "still in More, so no button";
    answerAction(0, true);
    EXPECT_EQ(pane->overflowPhase(), ActionPhase::succeeded);

    AssetDetailInputs archived = inputs();
    archived.overflowActions = {AssetAction::of(K::copyReference)};
    pane->setInputs(std::move(archived));
    // Once archive has left the overflow list, More no longer stands for it. Its outcome moves to
    // a button at the end of the row, and More can be used again.
    EXPECT_EQ(pane->overflowPhase(), ActionPhase::idle);
    EXPECT_FALSE(pane->isMoreDisabled());
    EXPECT_EQ(buttonIds(), (QStringList{u"approve"_qs, u"download"_qs, u"archive"_qs}));
    EXPECT_TRUE(pane->isButtonDisabled(archive));
}

TEST_F(AssetDetailPaneModelTest, UtilityAndSendActionsGoToTheOwnerWithoutPhasesAndBusyDisablesEverything)
{
    makePane();
    // The last of these, deleteProposal, is in neither list of inputs(), so perform passes an
    // action on without asking whether it is offered.
    for (const AssetAction &action : {AssetAction::of(K::download), AssetAction::of(K::copyReference),
             AssetAction::sendTo(AssetSendDestination::link), AssetAction::of(K::deleteProposal)}) {
        performAndWait(action);
        EXPECT_EQ(held.asked.last(), action);
        EXPECT_EQ(pane->phase(action), ActionPhase::idle) << action.id().toStdString();
        EXPECT_FALSE(pane->isButtonDisabled(action));
        // The reply is false, which would turn a status action to failed.
        answerAction(held.replies.size() - 1, false);
        EXPECT_EQ(pane->phase(action), ActionPhase::idle) << "the result is ignored";
    }

    AssetDetailInputs busy = inputs();
    // Busy comes from the owner, and blocks even actions that have no phase of their own.
    busy.isBusy = true;
    pane->setInputs(std::move(busy));
    EXPECT_TRUE(pane->isButtonDisabled(AssetAction::of(K::download)));
    EXPECT_TRUE(pane->isMoreDisabled());
}

TEST_F(AssetDetailPaneModelTest, TheBarShowsWhatTheListsHold)
{
    const struct
    {
        const char *what;
        QList<AssetAction> primary;
        QList<AssetAction> overflow;
        QList<AssetUnavailableApp> unavailable;
        bool sendTo;
        bool more;
        qsizetype buttons;
    } cases[] = {
        {"nothing", {}, {}, {}, false, false, 0},
        {"only sends", {AssetAction::sendTo(AssetSendDestination::agent)}, {}, {}, true, false, 0},
        {"an unavailable app", {}, {}, {{AssetSendDestination::slack, u"Not connected"_qs}}, true, false, 0},
        {"overflow sends", {}, {AssetAction::sendTo(AssetSendDestination::agent)}, {}, false, true, 0},
    };
    for (const auto &c : cases) {
        AssetDetailInputs paneInputs = inputs();
        paneInputs.primaryActions = c.primary;
        paneInputs.overflowActions = c.overflow;
        paneInputs.unavailableApps = c.unavailable;
        makePane(std::move(paneInputs));
        EXPECT_EQ(pane->showsSendTo(), c.sendTo) << c.what;
        EXPECT_EQ(pane->showsMore(), c.more) << c.what;
        EXPECT_EQ(pane->buttonActions().size(), c.buttons) << c.what;
    }
}

TEST_F(AssetDetailPaneModelTest, AnOutcomeAfterThePaneWentWithItsContentChangesNothing)
{
    makePane();
    pane->shown();
    answerLoad();
    // Taken after the load is done, so a reload set off by the late outcome would raise it.
    const qsizetype listings = service.fileListings.size();
    performAndWait(AssetAction::of(K::approve));
    pane.reset();
    // Resumes the owner's coroutine after the pane is gone, so nothing that follows may rely on
    // the pane.
    answerAction(0, true);
    clock.advance(3s);
    pumpEvents();
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_EQ(service.fileListings.size(), listings) << "nothing is loaded again";
}

TEST_F(AssetDetailPaneModelTest, ALateFlashNeverTakesDownANewerPhase)
{
    makePane();
    const AssetAction approve = AssetAction::of(K::approve);
    performAndWait(approve);
    answerAction(0, true);
    clock.advance(1500ms);
    pumpEvents();
    // Run again while the first outcome still shows, and succeed again.
    performAndWait(approve);
    EXPECT_EQ(pane->phase(approve), ActionPhase::working);
    answerAction(1, true);
    // The clock now stands at 2000 ms, where the first outcome's time is up. The second began at
    // 1500 ms, so it has to stay until 3500 ms.
    clock.advance(500ms);
    pumpEvents();
    EXPECT_EQ(pane->phase(approve), ActionPhase::succeeded) << "the first flash ended the second one's outcome";
    // This brings the clock to 3499 ms, one millisecond before the second outcome ends.
    clock.advance(1499ms);
    pumpEvents();
    EXPECT_EQ(pane->phase(approve), ActionPhase::succeeded);
    clock.advance(1ms);
    pumpEvents();
    EXPECT_EQ(pane->phase(approve), ActionPhase::idle);
}

TEST_F(AssetDetailPaneModelTest, AnActionThatOutlivesThePaneEndsQuietly)
{
    makePane();
    performAndWait(AssetAction::of(K::approve));
    pane.reset();
    answerAction(0, true);
    clock.advance(2s);
    pumpEvents();
    // A wait started for the outcome would show up as a sleeper; none may be left behind by a pane
    // that is gone.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST_F(AssetDetailPaneModelTest, ALinkTurningOutOfDateWhileShownIsAnnouncedOnce)
{
    makePane();
    pane->shown();
    // The starting point: two current links and one whose state is unknown. Later listings are
    // compared with the one before.
    answerLoad({paneShare(u"s1"_qs, false), paneShare(u"s2"_qs, false), paneShare(u"s3"_qs, std::nullopt)});
    EXPECT_TRUE(announcer.texts().isEmpty()) << "the first listing is no change";

    // Two links turn out of date at once: one announcement.
    reloadSharesWith({paneShare(u"s1"_qs, true), paneShare(u"s2"_qs, true), paneShare(u"s3"_qs, std::nullopt)});
    EXPECT_EQ(announcer.texts(), QStringList{u"A link to this asset is out of date"_qs});

    // Unknown before, or new and already out of date: nothing.
    reloadSharesWith({paneShare(u"s1"_qs, true), paneShare(u"s3"_qs, true), paneShare(u"s4"_qs, true)});
    EXPECT_EQ(announcer.texts().size(), 1);

    // Out of sight, nothing is said.
    reloadSharesWith({paneShare(u"s5"_qs, false)});
    pane->hidden();
    reloadSharesWith({paneShare(u"s5"_qs, true)});
    EXPECT_EQ(announcer.texts().size(), 1);
}

TEST_F(AssetDetailPaneModelTest, AppCopiesThatChangeStatusTogetherAreAnnouncedInOneSentence)
{
    makePane();
    pane->shown();
    answerLoad({},
        {paneCopy(u"c1"_qs, AssetAppExportApp::notion, false), paneCopy(u"c2"_qs, AssetAppExportApp::slack, false),
            paneCopy(u"c3"_qs, AssetAppExportApp::googleDocs, false)});
    EXPECT_TRUE(announcer.texts().isEmpty());

    // Two copies change: c1 goes out of date and c2 is disconnected but stays current. The
    // unchanged c3 and the new c4 say nothing, and the two sentences follow the order of the list.
    reloadCopiesWith({paneCopy(u"c1"_qs, AssetAppExportApp::notion, true),
        paneCopy(u"c2"_qs, AssetAppExportApp::slack, false, true),
        paneCopy(u"c3"_qs, AssetAppExportApp::googleDocs, false),
        paneCopy(u"c4"_qs, AssetAppExportApp::googleSlides, true)});
    EXPECT_EQ(announcer.texts(), QStringList{u"Notion copy: Out of date. Slack copy: Disconnected \u00B7 current"_qs});

    // A copy that left the list says nothing.
    reloadCopiesWith({paneCopy(u"c1"_qs, AssetAppExportApp::notion, true)});
    EXPECT_EQ(announcer.texts().size(), 1);
}

TEST_F(AssetDetailPaneModelTest, ChangeNoticesReloadOnlyForThisAsset)
{
    // The pane isn't shown here, so the notices reload the lists of a hidden pane too.
    makePane();
    const struct
    {
        const char *what;
        // Posts one notice; the two numbers after it are how many link and copy listings it should
        // start.
        std::function<void()> post;
        qsizetype shares;
        qsizetype copies;
    } notices[] = {
        {"links of another asset", [&] { bus.post(AssetExternalSharesDidChange{.assetId = u"a2"_qs}); }, 0, 0},
        {"links of no asset", [&] { bus.post(AssetExternalSharesDidChange{}); }, 0, 0},
        {"links of this asset", [&] { bus.post(AssetExternalSharesDidChange{.assetId = u"a1"_qs}); }, 1, 0},
        {"copies of another asset", [&] { bus.post(AssetAppExportsDidChange{.assetId = u"a2"_qs}); }, 0, 0},
        {"copies of this asset", [&] { bus.post(AssetAppExportsDidChange{.assetId = u"a1"_qs}); }, 0, 1},
        {"connected apps", [&] { bus.post(ConnectedAppsDidChange{}); }, 0, 1},
    };
    for (const auto &n : notices) {
        // Counted anew for each notice. Earlier listings are left unanswered, so a notice starts
        // its own request even while one is open, as the last two rows do.
        const qsizetype shares = service.shareListings.size();
        const qsizetype copies = service.exportListings.size();
        n.post();
        pumpEvents();
        EXPECT_EQ(service.shareListings.size() - shares, n.shares) << n.what;
        EXPECT_EQ(service.exportListings.size() - copies, n.copies) << n.what;
    }
}

TEST_F(AssetDetailPaneModelTest, RevokingAsksFirstAndAnnouncesOnlyWhileShown)
{
    makePane();
    pane->shown();
    answerLoad({paneShare(u"s1"_qs, false), paneShare(u"s3"_qs, false)});

    EXPECT_EQ(pane->confirmRevoke(), std::nullopt) << "nothing asked, nothing sent";
    // Asking just remembers the link. Nothing is sent until confirmRevoke, which also clears it,
    // so a second confirm would find nothing to do.
    pane->requestRevoke(paneShare(u"s1"_qs, false));
    EXPECT_TRUE(pane->shareToRevoke());
    const std::optional<TaskHandle> revoking = pane->confirmRevoke();
    EXPECT_FALSE(pane->shareToRevoke());
    ASSERT_TRUE(revoking);
    ASSERT_TRUE(pumpUntil([&] { return service.revocations.size() == 1; }));
    // The request names the link and the account the pane was built with.
    EXPECT_EQ(service.revocations.first().key, u"s1@u1"_qs);
    service.revocations.first().reply.finish({});
    ASSERT_TRUE(pumpUntil([&] { return revoking->isFinished(); }));
    EXPECT_EQ(announcer.texts(), QStringList{u"Link revoked"_qs});
    // The model's notice reloads the links once more.
    ASSERT_TRUE(pumpUntil([&] { return service.shareListings.size() == 2; }));
    // Leaves s3 as the one link, to be revoked next while hidden.
    service.shareListings.last().reply.finish({paneShare(u"s3"_qs, false)});
    pumpEvents();

    // Hidden before the reply: the link still goes, silently.
    pane->requestRevoke(paneShare(u"s3"_qs, false));
    const std::optional<TaskHandle> unseen = pane->confirmRevoke();
    ASSERT_TRUE(pumpUntil([&] { return service.revocations.size() == 2; }));
    // Hidden after the request has gone out: this silences the announcement but doesn't stop the
    // revoke.
    pane->hidden();
    service.revocations.last().reply.finish({});
    ASSERT_TRUE(pumpUntil([&] { return unseen->isFinished(); }));
    // Still the one text from the first revoke.
    EXPECT_EQ(announcer.texts().size(), 1);
    for (const AssetExternalShare &share : pane->detail().shares())
        EXPECT_NE(share.id, u"s3"_qs);
}

TEST_F(AssetDetailPaneModelTest, ARevokeFailureOrARepeatIsAnnouncedAndAClosedPaneStillFinishesTheRevoke)
{
    makePane();
    pane->shown();
    answerLoad({paneShare(u"s1"_qs, false)});

    pane->requestRevoke(paneShare(u"s1"_qs, false));
    const std::optional<TaskHandle> first = pane->confirmRevoke();
    ASSERT_TRUE(pumpUntil([&] { return service.revocations.size() == 1; }));
    // The same link again while its revoke runs fails at once.
    pane->requestRevoke(paneShare(u"s1"_qs, false));
    // A revoke already running for the link makes this one end without a request, which the count
    // of one revocation confirms. The first goes on undisturbed.
    const std::optional<TaskHandle> repeat = pane->confirmRevoke();
    ASSERT_TRUE(pumpUntil([&] { return repeat->isFinished(); }));
    EXPECT_EQ(announcer.texts(), QStringList{u"Couldn't revoke the link. Try again."_qs});
    EXPECT_EQ(service.revocations.size(), 1);

    service.revocations.first().reply.fail(std::make_exception_ptr(SampleError()));
    // A failed revoke asks for the links again, and its task ends after that listing is answered,
    // so the test has to answer it before waiting for the task.
    ASSERT_TRUE(pumpUntil([&] { return service.shareListings.size() == 2; }));
    service.shareListings.last().reply.finish({paneShare(u"s1"_qs, false)});
    ASSERT_TRUE(pumpUntil([&] { return first->isFinished(); }));
    EXPECT_EQ(announcer.texts().size(), 2);
    // The message is still there after the reload, so a listing that succeeds doesn't wipe out the
    // revoke's failure.
    EXPECT_EQ(pane->detail().sharesErrorMessage(), u"Couldn't revoke the link. Try again."_qs);

    // The pane goes before the reply: the revoke still ends and posts its notice.
    QStringList posted;
    // Observed from here on, so the list holds just the notice of the last revoke. That this
    // revoke can start at all shows that the failed one freed its link.
    bus.observe<AssetExternalSharesDidChange>(&bus,
        [&posted](const AssetExternalSharesDidChange &n) { posted.append(n.assetId); });
    pane->requestRevoke(paneShare(u"s1"_qs, false));
    const std::optional<TaskHandle> orphan = pane->confirmRevoke();
    ASSERT_TRUE(pumpUntil([&] { return service.revocations.size() == 2; }));
    pane.reset();
    service.revocations.last().reply.finish({});
    // The handle was taken before the pane went and can still be waited on, since the revoke runs
    // on without it.
    ASSERT_TRUE(pumpUntil([&] { return orphan->isFinished(); }));
    EXPECT_EQ(posted, QStringList{u"a1"_qs});
    // The notice goes out, but with no pane there is no further announcement.
    EXPECT_EQ(announcer.texts().size(), 2);
}

TEST(AssetDetailHeaderSubtitle, JoinsTypeStateAndVersion)
{
    // The count needs a number to go with: 5 alone gives no version at all, and a count of 0 is
    // left out as if it were missing. An empty label still keeps its place between two dots, and
    // 12000 is written without a thousands separator.
    const struct
    {
        std::optional<qint64> number;
        std::optional<qint64> count;
        QString label;
        QString expected;
    } cases[] = {
        {3, 5, u"Draft"_qs, u"Design Mockup \u00B7 Draft \u00B7 version 3 of 5"_qs},
        {3, std::nullopt, u"Draft"_qs, u"Design Mockup \u00B7 Draft \u00B7 version 3"_qs},
        {3, 0, u"Draft"_qs, u"Design Mockup \u00B7 Draft \u00B7 version 3"_qs},
        {std::nullopt, 5, u"Draft"_qs, u"Design Mockup \u00B7 Draft"_qs},
        {12000, 12001, u""_qs, u"Design Mockup \u00B7  \u00B7 version 12000 of 12001"_qs},
    };
    for (const auto &c : cases) {
        Asset asset = paneAsset();
        asset.versionNumber = c.number;
        asset.versionCount = c.count;
        EXPECT_EQ(assetDetailHeaderSubtitle(asset, AssetDisplayState{.label = c.label}), c.expected);
    }
    Asset brief = paneAsset();
    // The doubled and the trailing underscore leave empty parts, which must not show as extra
    // blanks. This asset has no version number, so the line ends with the state.
    brief.type = AssetType{u"implementation__brief_"_qs};
    EXPECT_EQ(assetDetailHeaderSubtitle(brief, AssetDisplayState{.label = u"Approved"_qs}),
        u"Implementation Brief \u00B7 Approved"_qs);
}
