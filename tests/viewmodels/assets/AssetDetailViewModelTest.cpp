// The asset detail pane: loads skipped for an unchanged asset, files and
// relations with their own errors, links and exports after them, overlapping
// loads of each kind, and revoking links.

#include "viewmodels/assets/AssetDetailViewModel.h"

#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "services/assets/sharing/AssetExternalSharesDidChange.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/assets/HeldLibraryService.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Each call gives the same id, file count and update time, so two calls describe an unchanged
// asset. Tests that need a changed one edit a field of the result.
Asset detailAsset()
{
    Asset asset;
    asset.id = u"a1"_qs;
    asset.fileCount = 1;
    asset.updatedAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC);
    return asset;
}

// The default role is one that stays in visibleFiles(). Pass the thumbnail role for a file that
// should appear in files() only.
AssetFile detailFile(const QString &id, AssetFileRole role = AssetFileRole::source)
{
    AssetFile file;
    file.id = id;
    file.setRole(role);
    return file;
}

AssetExternalShare detailShare(const QString &id)
{
    AssetExternalShare share;
    share.id = id;
    return share;
}

// Requests made through the service stay open until a test finishes or fails their reply, so each
// test decides the order in which answers arrive. The service's lists keep the requests in the
// order they were made, and last() is the newest.
class AssetDetailViewModelTest : public ::testing::Test
{
protected:
    // The model goes first, so failing the replies still held can't change a live one. The events
    // are pumped last, while the service and the bus still exist, to let work set off by those
    // failures run out.
    void TearDown() override
    {
        model.reset();
        service.failAllHeld();
        pumpEvents();
    }

    // Answers a whole load: files, links, exports, then relations.
    void answerLoad(const QList<AssetFile> &files, const QList<AssetExternalShare> &shares = {})
    {
        service.fileListings.last().reply.finish(files);
        // Links are asked for only once the files have been answered, so there is nothing to
        // finish until then. Checking isFinished() as well keeps the wait from stopping at an
        // answered listing left by an earlier load.
        ASSERT_TRUE(pumpUntil(
            [&] { return !service.shareListings.isEmpty() && !service.shareListings.last().reply.isFinished(); }));
        service.shareListings.last().reply.finish(shares);
        ASSERT_TRUE(pumpUntil(
            [&] { return !service.exportListings.isEmpty() && !service.exportListings.last().reply.isFinished(); }));
        service.exportListings.last().reply.finish({});
        // This request has been open since the load began, so it needs no wait. Answering it last
        // lets the load end only after the links and exports are in.
        service.relationListings.last().reply.finish({});
        pumpEvents();
    }

    HeldLibraryService service;
    NotificationBus bus;
    // Declared after the service and the bus because its initializer uses both, and members are
    // initialized in the order of their declaration.
    std::unique_ptr<AssetDetailViewModel> model = std::make_unique<AssetDetailViewModel>(service, bus);
};

} // namespace

TEST_F(AssetDetailViewModelTest, AnUnchangedAssetLoadsOnceAndAChangedOneAgain)
{
    TaskOutcome<void> first;
    auto running = collect(model->load(detailAsset(), false), first);
    // Checked without pumping events: load() runs up to its first wait at once, so the busy state
    // is set and both requests are out by the time collect() returns.
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(service.fileListings.size(), 1);
    EXPECT_EQ(service.relationListings.size(), 1); // asked for beside the files
    answerLoad({detailFile(u"f1"_qs), detailFile(u"thumb"_qs, AssetFileRole::thumbnail)});
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->files().size(), 2);
    // The thumbnail stays in files() but is left out of visibleFiles(), hence two against one.
    ASSERT_EQ(model->visibleFiles().size(), 1);
    EXPECT_EQ(model->visibleFiles().first().id, u"f1"_qs);

    TaskOutcome<void> same;
    auto again = collect(model->load(detailAsset(), false), same);
    // The skipped load is done without any pumping, and the count below shows that it asked for
    // nothing.
    EXPECT_TRUE(same.done);
    EXPECT_EQ(service.fileListings.size(), 1);

    const struct
    {
        const char *what;
        std::function<void(Asset &)> change;
    } changes[] = {
        {"updated", [](Asset &a) { a.updatedAt = a.updatedAt->addSecs(1); }},
        {"file count", [](Asset &a) { a.fileCount = 2; }},
        {"key fingerprint", [](Asset &a) { a.keyFingerprint = u"fp"_qs; }},
    };
    // The first load made one listing, so the three rows expect 2, 3 and 4, and the forced load
    // after them expects 5.
    qsizetype loads = 1;
    for (const auto &c : changes) {
        Asset changed = detailAsset();
        c.change(changed);
        TaskOutcome<void> reloaded;
        auto reloading = collect(model->load(changed, false), reloaded);
        EXPECT_EQ(service.fileListings.size(), ++loads) << c.what;
        // Each load is answered to its end before the next row starts, so that no load here
        // overtakes another.
        answerLoad({});
        ASSERT_TRUE(pumpUntil([&] { return reloaded.done; }));
    }
    // Forced, the same state loads again.
    TaskOutcome<void> forced;
    auto forcing = collect(model->load(detailAsset(), true), forced);
    EXPECT_EQ(service.fileListings.size(), loads + 1);
    answerLoad({});
    ASSERT_TRUE(pumpUntil([&] { return forced.done; }));
}

TEST_F(AssetDetailViewModelTest, AnOvertakenLoadDropsEverythingAndLeavesTheBusyState)
{
    TaskOutcome<void> first;
    auto runningFirst = collect(model->load(detailAsset(), false), first);
    Asset changed = detailAsset();
    // The different file count keeps the second load from being skipped as unchanged. It starts
    // while the first is still waiting for its files.
    changed.fileCount = 3;
    TaskOutcome<void> second;
    auto runningSecond = collect(model->load(changed, false), second);

    // The older load gets its files late. It has to end without storing them and without going on
    // to the links.
    service.fileListings[0].reply.finish({detailFile(u"old"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_TRUE(service.shareListings.isEmpty()); // no links or exports for the older load
    // The busy state now belongs to the second load. If the first cleared it on its way out, the
    // pane would look idle with a request still open.
    EXPECT_TRUE(model->isLoading());
    // Either outcome will do: the older relations request was answered, or nobody waits for it any
    // longer.
    EXPECT_TRUE(service.relationListings[0].reply.isFinished() || service.relationListings[0].reply.waiters() == 0);

    // The helper answers the newest listings, which are those of the second load.
    answerLoad({detailFile(u"new"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_EQ(model->files().first().id, u"new"_qs);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(AssetDetailViewModelTest, TheFilesErrorTakesPrecedenceOverTheRelationsError)
{
    const auto failure = std::make_exception_ptr(SampleError());
    const struct
    {
        bool filesFail;
        bool relationsFail;
        std::optional<QString> error;
    } cases[] = {
        {true, true, errorMessage(failure)},
        {false, true, errorMessage(failure)},
        {true, false, errorMessage(failure)},
        {false, false, std::nullopt},
    };
    for (const auto &c : cases) {
        TaskOutcome<void> loaded;
        // Forced, because all four rows load the same asset and an unforced load would be skipped
        // after a successful one.
        auto running = collect(model->load(detailAsset(), true), loaded);
        if (c.filesFail)
            service.fileListings.last().reply.fail(failure);
        else
            service.fileListings.last().reply.finish({detailFile(u"f"_qs)});
        // Links and exports are asked for even in the rows where the files fail, so each row has
        // to answer them before its load can end.
        ASSERT_TRUE(pumpUntil([&] { return !service.shareListings.last().reply.isFinished(); }));
        service.shareListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil([&] { return !service.exportListings.last().reply.isFinished(); }));
        service.exportListings.last().reply.finish({});
        if (c.relationsFail)
            service.relationListings.last().reply.fail(failure);
        else
            service.relationListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil([&] { return loaded.done; }));
        EXPECT_EQ(model->errorMessage(), c.error);
        // Files and relations each keep an error of their own, while errorMessage() is set when
        // either of them failed.
        EXPECT_EQ(model->filesErrorMessage().has_value(), c.filesFail);
        EXPECT_EQ(model->relationsErrorMessage().has_value(), c.relationsFail);
        // A failed listing leaves no files behind: the second row loads one file, and the third,
        // whose files fail, must end with none.
        EXPECT_EQ(model->files().isEmpty(), c.filesFail);
    }
}

TEST_F(AssetDetailViewModelTest, OnlyTheLaterOfTwoLinkLoadsApplies)
{
    TaskOutcome<void> first;
    TaskOutcome<void> second;
    auto runningFirst = collect(model->loadShares(detailAsset()), first);
    auto runningSecond = collect(model->loadShares(detailAsset()), second);
    // Answered in reverse order, the newer load first. The failure of the older one then arrives
    // last and may change neither the list nor the error.
    service.shareListings[1].reply.finish({detailShare(u"new"_qs)});
    service.shareListings[0].reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return first.done && second.done; }));
    ASSERT_EQ(model->shares().size(), 1);
    EXPECT_EQ(model->shares().first().id, u"new"_qs);
    EXPECT_EQ(model->sharesErrorMessage(), std::nullopt);

    TaskOutcome<void> failed;
    auto failing = collect(model->loadShares(detailAsset()), failed);
    service.shareListings.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    EXPECT_EQ(model->sharesErrorMessage(), u"Couldn't load this asset's links."_qs);
    // A failed reload sets the error but keeps the links from the last good load, so the one
    // stored above is still there.
    EXPECT_EQ(model->shares().size(), 1);

    TaskOutcome<void> exports;
    // Exports report a failure through their own message, apart from that of the links.
    auto exporting = collect(model->loadAppExports(detailAsset()), exports);
    service.exportListings.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return exports.done; }));
    EXPECT_EQ(model->appExportsErrorMessage(), u"Couldn't load where this asset was sent."_qs);
}

TEST_F(AssetDetailViewModelTest, RevokingRemovesTheLinkOrReloadsThenSaysItFailed)
{
    TaskOutcome<void> loaded;
    auto loading = collect(model->loadShares(detailAsset()), loaded);
    service.shareListings.last().reply.finish({detailShare(u"s1"_qs), detailShare(u"s2"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return loaded.done; }));
    QStringList posted;
    // Records the asset id of each notification, so the test can check both which asset was
    // announced and how often.
    bus.observe<AssetExternalSharesDidChange>(&bus,
        [&posted](const AssetExternalSharesDidChange &n) { posted.append(n.assetId); });

    TaskOutcome<bool> revoked;
    auto revoking = collect(model->revoke(detailShare(u"s1"_qs), detailAsset(), u"u1"_qs), revoked);
    TaskOutcome<bool> twice;
    auto again = collect(model->revoke(detailShare(u"s1"_qs), detailAsset(), u"u1"_qs), twice);
    // A second call for a link whose revocation is still open returns false at once, with no
    // pumping and no second request.
    EXPECT_EQ(twice.value, false);
    EXPECT_EQ(service.revocations.size(), 1);
    // The key joins the link's id and the last argument of revoke() with "@".
    EXPECT_EQ(service.revocations.first().key, u"s1@u1"_qs);
    service.revocations.first().reply.finish({});
    ASSERT_TRUE(pumpUntil([&] { return revoked.done; }));
    EXPECT_EQ(revoked.value, true);
    // On success the link is taken out of the list already held. No reload is made: the listing
    // count is still 1 when the failing case below waits for it to reach 2.
    ASSERT_EQ(model->shares().size(), 1);
    EXPECT_EQ(model->shares().first().id, u"s2"_qs);
    EXPECT_EQ(posted, QStringList{u"a1"_qs});
    EXPECT_TRUE(model->revokingShareIds().isEmpty());

    TaskOutcome<bool> refused;
    auto failing = collect(model->revoke(detailShare(u"s2"_qs), detailAsset(), u"u1"_qs), refused);
    service.revocations.last().reply.fail(std::make_exception_ptr(SampleError()));
    // A failed revocation asks for the links again, which makes this the second listing of the
    // test.
    ASSERT_TRUE(pumpUntil([&] { return service.shareListings.size() == 2; }));
    // The link stays marked as being revoked until the reload is answered, not just until the
    // revocation fails.
    EXPECT_TRUE(model->revokingShareIds().contains(u"s2"_qs));
    service.shareListings.last().reply.finish({detailShare(u"s2"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return refused.done; }));
    EXPECT_EQ(refused.value, false);
    // The message about the failed revocation is there even though the reload after it succeeded.
    // No notification is posted for it, so the count below stays at 1.
    EXPECT_EQ(model->sharesErrorMessage(), u"Couldn't revoke the link. Try again."_qs);
    EXPECT_EQ(model->shares().size(), 1);
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(AssetDetailViewModelTest, ACancelledLoadLeavesNoErrorAndTheSameAssetLoadsAgain)
{
    // Cut short while the files load, and while the links load.
    for (const bool duringLinks : {false, true}) {
        CancellationSource cancel;
        TaskOutcome<void> cut;
        auto cutting = collect(model->load(detailAsset(), false, cancel.token()), cut);
        if (duringLinks) {
            service.fileListings.last().reply.finish({detailFile(u"f1"_qs)});
            // In the second round the list already holds the answered listing of the first, so the
            // wait looks for one that is still open.
            ASSERT_TRUE(pumpUntil(
                [&] { return !service.shareListings.isEmpty() && !service.shareListings.last().reply.isFinished(); }));
        }
        cancel.cancel();
        ASSERT_TRUE(pumpUntil([&] { return cut.done; }));
        EXPECT_FALSE(model->isLoading()) << duringLinks;
        // Cancelling is not a failure: the load ends and the busy state clears, but no part of the
        // pane reports an error.
        EXPECT_EQ(model->errorMessage(), std::nullopt) << duringLinks;
        EXPECT_EQ(model->filesErrorMessage(), std::nullopt) << duringLinks;
        EXPECT_EQ(model->relationsErrorMessage(), std::nullopt) << duringLinks;
        EXPECT_EQ(model->sharesErrorMessage(), std::nullopt) << duringLinks;
        EXPECT_EQ(service.relationListings.last().reply.waiters(), 0) << "the relations were cancelled too";

        const qsizetype loads = service.fileListings.size();
        TaskOutcome<void> again;
        auto loading = collect(model->load(detailAsset(), false), again);
        // A cancelled load doesn't count as having loaded the asset, so the same asset is fetched
        // again without force. The listings go from 1 to 2 in the first round and from 3 to 4 in
        // the second.
        EXPECT_EQ(service.fileListings.size(), loads + 1) << duringLinks;
        answerLoad({detailFile(u"f1"_qs)});
        ASSERT_TRUE(pumpUntil([&] { return again.done; }));
        EXPECT_EQ(model->files().size(), 1);
        // The next round starts from a loaded asset: force it to start over.
        model = std::make_unique<AssetDetailViewModel>(service, bus);
    }
}
