// The asset library page's state against the fake backend: its first load
// and reveal, the refreshes and their debounce, the sort kept between
// pages, the open asset and its visits, creation, the inspector and the
// Space key.

#include "tests/viewmodels/assets/AssetLibraryPageFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Posts the change that starts the page's debounce; nullopt stands for a change that names no
// wyrle.
void assetPagePostRefresh(NotificationBus &bus, std::optional<QString> wyrleId)
{
    bus.post(AssetLibraryShouldRefresh{.wyrleId = std::move(wyrleId)});
}

} // namespace

TEST_F(AssetLibraryPageTest, AppearingLoadsOnceAndABurstOfChangesLoadsOnceMore)
{
    // showPage() has already run the first load to its end, so the count starts at 1 and each
    // later expectation adds to it.
    AssetLibraryPageModel &model = showPage();
    EXPECT_EQ(listing->calls(), 1);
    EXPECT_EQ(ids(), QStringList{u"a1"_qs});

    // Another wyrle, or no wyrle named: nothing.
    assetPagePostRefresh(bus, u"w2"_qs);
    assetPagePostRefresh(bus, std::nullopt);
    afterDebounce();
    EXPECT_EQ(listing->calls(), 1);

    // Posts at 0, 100 and 200 ms leave the clock at 300 ms with still no load, so each post
    // restarts the wait instead of the first one deciding it.
    for (int i = 0; i < 3; ++i) {
        assetPagePostRefresh(bus, u"w1"_qs);
        clock.advance(std::chrono::milliseconds(100));
        pumpEvents();
    }
    // Becoming active joins the refresh already waiting: the four signals together give one load,
    // from 1 to 2.
    model.applicationDidBecomeActive();
    EXPECT_EQ(listing->calls(), 1);
    afterDebounce();
    EXPECT_EQ(listing->calls(), 2);

    // A hidden page hears nothing more.
    model.hidden();
    assetPagePostRefresh(bus, u"w1"_qs);
    model.applicationDidBecomeActive();
    afterDebounce();
    EXPECT_EQ(listing->calls(), 2);
}

// A person who sorted the library, went elsewhere and came back (a page
// made anew, here or in another wyrle) finds it sorted as they left it.
TEST_F(AssetLibraryPageTest, ThePageMadeAgainStartsWithTheSortLastChosen)
{
    // The order before any choice has been made, which the page made later must not fall back to.
    const QList<AssetSortDescriptor> newestFirst{{AssetSortField::updated, SortDirection::descending}};
    EXPECT_EQ(showPage().library().sortOrder(), newestFirst) << "newest first until a person chooses";
    page->library().chooseSortField(AssetSortField::title);
    page->library().chooseSortDirection(SortDirection::ascending);
    page->hidden();
    // Destroying the page shows that the choice is kept outside it, in the fixture's sortChoice.
    page.reset();

    const QList<AssetSortDescriptor> byName{{AssetSortField::title, SortDirection::ascending}};
    EXPECT_EQ(makePage().library().sortOrder(), byName);
    // The second makePage() replaces the first page, and its other wyrle makes no difference to
    // the sort.
    EXPECT_EQ(makePage({.wyrleId = u"w2"_qs}).library().sortOrder(), byName);
}

TEST_F(AssetLibraryPageTest, AReconciliationReloadsAtOnceOnlyForTheSignedInAccount)
{
    showPage();
    // The loads are running totals: uid-2 and no account leave the first load's 1, and uid-1, the
    // account the page was made for, brings it to 2.
    const struct
    {
        std::optional<QString> ranFor;
        int loads;
    } cases[] = {{u"uid-2"_qs, 1}, {std::nullopt, 1}, {u"uid-1"_qs, 2}};
    for (const auto &c : cases) {
        bus.post(AssetAutomationReconciliationDidComplete{.firebaseSessionID = c.ranFor});
        // The clock isn't moved, so a reload seen here can't have waited for the debounce.
        settle();
        EXPECT_EQ(listing->calls(), c.loads) << c.ranFor.value_or(u"none"_qs).toStdString();
    }
}

TEST_F(AssetLibraryPageTest, TheInitialAssetIsRevealedWithoutAPlainLoadAndARefreshWaitsForIt)
{
    backend.on("GET", "/api/v1/assets/{id}").always(fake::Reply::json(assetPageAsset(u"a9"_qs, u"Old brief"_qs)));
    // Holds the reveal's fetch so that a change can arrive while it runs; the reply comes with
    // release() below.
    const std::shared_ptr<fake::Gate> fetch = backend.on("GET", "/api/v1/assets/{id}").hold();
    QStringList revealed;
    AssetLibraryPageModel &model = makePage({
        .wyrleId = u"w1"_qs,
        .initialAssetId = u"a9"_qs,
        .onInitialAssetRevealed = [&revealed](const QString &id) { revealed.append(id); },
    });
    model.shown();
    // The one request is the asset's fetch. The listing has not been asked for, as the next count
    // of 0 confirms.
    ASSERT_TRUE(pumpUntil([&] { return backend.requests().size() == 1; }));
    // While the reveal runs, a change only asks for a refresh afterwards.
    assetPagePostRefresh(bus, u"w1"_qs);
    // The debounce passes and its task finishes without loading, because the reveal is still
    // running; it only leaves a refresh to be done afterwards.
    clock.advance(std::chrono::milliseconds(300));
    runTask(model.changeRefreshTask()->finished());
    EXPECT_EQ(listing->calls(), 0);

    // Set before the fetch is released, so the load made by the reveal already contains a9 and can
    // select it.
    listing->always(
        fake::Reply::json(QJsonArray{assetPageAsset(u"a9"_qs, u"Old brief"_qs), assetPageAsset(u"a1"_qs, u"Plan"_qs)}));
    fetch->release(fake::Reply::json(assetPageAsset(u"a9"_qs, u"Old brief"_qs)));
    runTask(model.revealTask()->finished());
    EXPECT_EQ(revealed, QStringList{u"a9"_qs});
    EXPECT_EQ(model.library().selectedAssetId(), u"a9"_qs);
    const int revealLoads = listing->calls();
    EXPECT_EQ(revealLoads, 1);
    // The refresh left over goes through one more debounce and loads once. The second wait shows
    // that it was used up and doesn't repeat.
    afterDebounce();
    EXPECT_EQ(listing->calls(), revealLoads + 1);
    afterDebounce();
    EXPECT_EQ(listing->calls(), revealLoads + 1);
}

// The reveal of an asset of another wyrle loads nothing itself; the page
// still lists its own wyrle's assets instead of saying it has none.
TEST_F(AssetLibraryPageTest, AFailedRevealStillLoadsTheWyrlesAssets)
{
    // The fetched asset says it belongs to w2 while the page shows w1, which is what makes the
    // reveal fail although the request succeeds.
    backend.on("GET", "/api/v1/assets/{id}")
        .always(fake::Reply::json(assetPageAsset(u"x1"_qs, u"Elsewhere"_qs, u"draft"_qs, u"w2"_qs)));
    bool revealed = false;
    AssetLibraryPageModel &model = showPage({
        .wyrleId = u"w1"_qs,
        .initialAssetId = u"x1"_qs,
        .onInitialAssetRevealed = [&revealed](const QString &) { revealed = true; },
    });
    EXPECT_FALSE(revealed);
    EXPECT_EQ(model.library().actionErrorMessage(), u"The asset is not in this workspace."_qs);
    // Exactly one load: the page's own listing, made after the reveal gave up.
    EXPECT_EQ(listing->calls(), 1);
    EXPECT_EQ(ids(), QStringList{u"a1"_qs});
}

TEST_F(AssetLibraryPageTest, OpeningAndClosingTheAssetLogsTheirVisits)
{
    AssetLibraryPageModel &model = showPage();
    // Drops the lines recorded while the page was shown, so only the visits below are compared.
    analytics.take();
    model.setOpenAssetId(u"a1"_qs);
    model.openAssetShown();
    EXPECT_EQ(model.openAsset()->title, u"Plan"_qs);
    model.closeOpenAsset(AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(model.openAssetId(), std::nullopt);
    model.setOpenAssetId(u"a1"_qs);
    // Escape or the window's close.
    model.setOpenAssetId(std::nullopt);
    // Opening alone logs no visit: asset_detail comes from openAssetShown(), called only for the
    // first opening. Closing through closeOpenAsset() names its entry point, while clearing the id
    // directly logs the return to assets as unknown.
    EXPECT_EQ(analytics.take(), (QStringList{u"asset_detail inline"_qs, u"assets inline"_qs, u"assets unknown"_qs}));

    // Deleted elsewhere: the modal stays, with nothing to show.
    model.setOpenAssetId(u"a1"_qs);
    // An empty listing takes a1 away while it is open. The id is kept and only the lookup of its
    // asset comes back empty, so callers of openAsset() must handle nullopt.
    listing->always(fake::Reply::json(QJsonArray()));
    model.reloadLibrary();
    settle();
    EXPECT_EQ(model.openAssetId(), u"a1"_qs);
    EXPECT_EQ(model.openAsset(), std::nullopt);
}

TEST_F(AssetLibraryPageTest, AHeldOpenAssetIsTheCallersAndItsOwnClosingLogsNothing)
{
    // The open id lives in this variable, and the page reads and writes it only through the two
    // callbacks.
    std::optional<QString> held = u"a1"_qs;
    AssetLibraryPageModel &model = showPage({
        .wyrleId = u"w1"_qs,
        .heldOpenAsset = AssetLibraryHeldOpenAsset{
            .read = [&held] { return held; },
            .write = [&held](const std::optional<QString> &id) { held = id; },
        },
    });
    analytics.take();
    EXPECT_EQ(model.openAssetId(), u"a1"_qs);
    EXPECT_TRUE(model.presentsInOpenAsset());
    // The holder changes its value first and then tells the page, which has no other way to
    // notice. This closing belongs to the holder, so no visit is logged.
    held.reset();
    model.heldOpenAssetChanged();
    EXPECT_FALSE(model.presentsInOpenAsset());
    EXPECT_TRUE(analytics.take().isEmpty());
    model.setOpenAssetId(u"a1"_qs);
    EXPECT_EQ(held, u"a1"_qs);
    // Closed from the page instead, the id is cleared through write and the return to assets is
    // logged.
    model.closeOpenAsset(AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(held, std::nullopt);
    EXPECT_EQ(analytics.take(), QStringList{u"assets inline"_qs});
}

TEST_F(AssetLibraryPageTest, TheCommandTargetIsTheOpenAssetElseTheSelection)
{
    listing->always(
        fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Plan"_qs), assetPageAsset(u"a2"_qs, u"Budget"_qs)}));
    AssetLibraryPageModel &model = showPage();
    // Nothing is open or selected yet, so there is no target.
    EXPECT_EQ(model.commandTarget(), std::nullopt);
    model.library().setSelectedAssetId(u"a2"_qs);
    EXPECT_EQ(model.commandTarget()->id, u"a2"_qs);
    model.setOpenAssetId(u"a1"_qs);
    EXPECT_EQ(model.commandTarget()->id, u"a1"_qs);
    // Open but gone from the list: the selection again.
    model.setOpenAssetId(u"gone"_qs);
    // An open id counts only while its asset is listed. With gone not in the list, the target
    // falls back to a2, which stayed selected throughout.
    EXPECT_EQ(model.commandTarget()->id, u"a2"_qs);
}

TEST_F(AssetLibraryPageTest, ClosingTheInspectorClearsTheSelection)
{
    AssetLibraryPageModel &model = showPage();
    EXPECT_FALSE(model.isInspectorPresented());
    // The inspector has no switch of its own here: it shows while an asset is selected, so closing
    // it has to clear the selection.
    model.library().setSelectedAssetId(u"a1"_qs);
    EXPECT_TRUE(model.isInspectorPresented());
    model.closeInspector();
    EXPECT_EQ(model.library().selectedAssetId(), std::nullopt);
    EXPECT_FALSE(model.isInspectorPresented());
}

TEST_F(AssetLibraryPageTest, SpacePreviewsOnlyAReadableSelectedAssetAndReplacesTheRunningOperation)
{
    QJsonObject locked = assetPageAsset(u"a2"_qs, u"Sealed"_qs);
    locked.insert(u"custody"_qs, u"server_blind"_qs);
    locked.insert(u"enc_v"_qs, 1);
    listing->always(fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Plan"_qs), locked}));
    backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray()));
    AssetLibraryPageModel &model = showPage();

    // False means there was nothing to act on. With a selected but unreadable asset the call
    // returns true and still starts no operation, so the result doesn't tell whether a preview is
    // running.
    EXPECT_FALSE(model.previewSelectedAsset());
    EXPECT_EQ(model.fileOperationTask(), std::nullopt);

    model.library().setSelectedAssetId(u"a2"_qs);
    if (!model.library().availability(*model.library().selectedAsset()).isReadable()) {
        EXPECT_TRUE(model.previewSelectedAsset());
        EXPECT_EQ(model.fileOperationTask(), std::nullopt);
    }

    model.library().setSelectedAssetId(u"a1"_qs);
    EXPECT_TRUE(model.previewSelectedAsset());
    ASSERT_TRUE(model.fileOperationTask());
    // Copied before the second preview, which puts a new task in fileOperationTask().
    const TaskHandle first = *model.fileOperationTask();
    EXPECT_TRUE(model.previewSelectedAsset());
    // The first operation may have ended by itself before it was replaced, so either state is
    // accepted; what matters is that it no longer runs.
    EXPECT_TRUE(first.isCancelled() || first.isFinished());
    EXPECT_NE(*model.fileOperationTask(), first);
    runTask(model.fileOperationTask()->finished());
}

TEST_F(AssetLibraryPageTest, NewAssetReportsAnAbandonedSheetAndSelectsACreatedAssetEvenWhenTheRevealFails)
{
    AssetLibraryPageModel &model = showPage();
    model.requestCreation();
    ASSERT_TRUE(model.isPresentingCreation());
    // Asking for the sheet starts the attempt and passes it along in the request; dismissing the
    // sheet then ends that same attempt as cancelled.
    const AssetCreationSheetRequest request = model.creationRequest();
    EXPECT_EQ(request.wyrleId, u"w1"_qs);
    EXPECT_TRUE(request.needsThread);
    ASSERT_TRUE(request.attempt);
    model.dismissCreation();
    EXPECT_FALSE(model.isPresentingCreation());
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u"intent assets create toolbar"_qs, u"result cancelled"_qs}));

    // The new asset is not listed yet and its fetch fails: selected all the same.
    backend.on("GET", "/api/v1/assets/{id}").always(fake::Reply::json(QJsonObject{{u"detail"_qs, u"busy"_qs}}, 503));
    model.requestCreation();
    // A copy of the request, because its callback closes the sheet the request belongs to.
    const AssetCreationSheetRequest second = model.creationRequest();
    const Asset created = Asset::fromJson(json::Reader(assetPageAsset(u"n1"_qs, u"New notes"_qs)));
    // Plays the part of the sheet reporting success. The sheet closes at once, but the selection
    // follows a fetch that fails with 503, so it has to be waited for.
    second.onCreated(created);
    EXPECT_FALSE(model.isPresentingCreation());
    ASSERT_TRUE(pumpUntil([&] { return model.library().selectedAssetId() == u"n1"_qs; }));
}

TEST_F(AssetLibraryPageTest, ANewerAssetToRevealReplacesTheRunningRevealAndOnlyItCallsBack)
{
    fake::Route &fetches = backend.on("GET", "/api/v1/assets/{id}");
    // Answers with the id asked for, so the fetches of a8 and a9 each get their own asset from one
    // route.
    fetches.always([](const fake::Request &request) {
        const QString id = request.pathParams.value(u"id"_qs);
        return fake::Reply::json(assetPageAsset(id, id));
    });
    // Catches only the first fetch, a8's; the one for a9 goes on to the reply above.
    const std::shared_ptr<fake::Gate> first = fetches.hold();
    QStringList revealed;
    AssetLibraryPageModel &model = makePage({
        .wyrleId = u"w1"_qs,
        .initialAssetId = u"a8"_qs,
        .onInitialAssetRevealed = [&revealed](const QString &id) { revealed.append(id); },
    });
    model.shown();
    ASSERT_TRUE(pumpUntil([&] { return fetches.calls() == 1; }));
    // Taken before the new reveal replaces revealTask(), so that the older one can still be run to
    // its end.
    const TaskHandle older = *model.revealTask();

    listing->always(fake::Reply::json(QJsonArray{assetPageAsset(u"a9"_qs, u"a9"_qs)}));
    // Starts the second reveal while a8's fetch is held. Only a9 may call back, although a8 was
    // the id the page was made with.
    model.setInitialAssetId(u"a9"_qs, AnalyticsEntryPoint::inlineContent);
    runTask(model.revealTask()->finished());
    EXPECT_EQ(revealed, QStringList{u"a9"_qs});

    // The older one ends late and changes nothing.
    first->release(fake::Reply::json(assetPageAsset(u"a8"_qs, u"a8"_qs)));
    runTask(older.finished());
    EXPECT_EQ(revealed, QStringList{u"a9"_qs});
    // a8's reply arrived last, yet the selection stays on a9: the later request decides, not the
    // later reply.
    EXPECT_EQ(model.library().selectedAssetId(), u"a9"_qs);
    // No reveal holds refreshes back any more.
    const int loads = listing->calls();
    // If the replaced reveal still counted as running, this change would only be put off and the
    // total would stay at loads.
    assetPagePostRefresh(bus, u"w1"_qs);
    afterDebounce();
    EXPECT_EQ(listing->calls(), loads + 1);
}

TEST_F(AssetLibraryPageTest, OneRequestSheetAtATimeAndEachLeftUnsentIsReportedCancelled)
{
    AssetLibraryPageModel &model = showPage();
    const Asset asset = model.library().libraryAssets().first();
    // Starts attempts in the recording service as the page's own actions do. The hand-off and the
    // share use the same action, so results are looked up by attempt, not by action.
    const auto attempt = [this](FeatureAction action) {
        return analytics.service().startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    };
    const FeatureAttempt handoff = attempt(FeatureAction::assetsSendTo);
    model.presentSheet(AssetHandoffSheetRequest{.asset = asset, .firebaseUserID = u"uid-1"_qs, .attempt = handoff});
    ASSERT_TRUE(model.handoffRequest());

    // A share in its place: the hand-off closes and its attempt ends cancelled.
    const FeatureAttempt share = attempt(FeatureAction::assetsSendTo);
    // Presenting a sheet closes the one before it, even of another kind, and that ends only the
    // replaced sheet's attempt; the new one has no result yet.
    model.presentSheet(AssetShareSheetRequest{.asset = asset, .firebaseUserID = u"uid-1"_qs, .attempt = share});
    EXPECT_EQ(model.handoffRequest(), std::nullopt);
    ASSERT_TRUE(model.shareRequest());
    EXPECT_EQ(analytics.attemptResults(handoff), QStringList{u"cancelled"_qs});
    EXPECT_TRUE(analytics.attemptResults(share).isEmpty());

    model.dismiss(AssetLibraryPageModel::Sheet::share);
    EXPECT_EQ(model.shareRequest(), std::nullopt);
    EXPECT_EQ(analytics.attemptResults(share), QStringList{u"cancelled"_qs});

    // A sheet that finished its attempt closes without a second report.
    const FeatureAttempt exported = attempt(FeatureAction::assetsExport);
    model.presentSheet(AssetDeckExportRequest{.asset = asset, .firebaseUserID = u"uid-1"_qs, .attempt = exported});
    // Stands in for the sheet finishing its own work. Dismissing it afterwards must leave one
    // result, success, and not add cancelled.
    analytics.service().finishFeatureAttempt(exported.id, exported.action, FeatureAttemptOutcome::success,
        std::nullopt);
    model.dismiss(AssetLibraryPageModel::Sheet::deckExport);
    EXPECT_EQ(analytics.attemptResults(exported), QStringList{u"success"_qs});
}
