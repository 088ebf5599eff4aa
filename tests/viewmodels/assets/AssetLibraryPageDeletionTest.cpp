// Deleting an asset's proposal from the library page: the question, its
// attempt, the request the backend receives, and what the person is told.

#include "tests/viewmodels/assets/AssetLibraryPageFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// The listing holds one asset with a proposal, a1, and one without, a2. Tests load the page first,
// then ask, confirm and wait on the deletion's own task, since confirming only starts it.
class AssetLibraryPageDeletionTest : public AssetLibraryPageTest
{
protected:
    void SetUp() override
    {
        AssetLibraryPageTest::SetUp();
        // Must follow the base SetUp, which sets listing, and takes the place of the reply given
        // there. The slash in p/1 makes the request path show whether the id was percent-encoded.
        listing->always(fake::Reply::json(QJsonArray{assetPageProposed(u"a1"_qs, u"Launch checklist"_qs, u"p/1"_qs),
            assetPageAsset(u"a2"_qs, u"Plan"_qs)}));
        deletions = &backend.on("DELETE", "/api/v1/asset-proposals/{id}");
    }

    // Returns a copy, so the asset stays usable after a reload or the page's end. A missing id
    // fails the test without stopping it, and the caller goes on with a default Asset.
    Asset listed(const QString &id)
    {
        for (const Asset &asset : page->library().libraryAssets()) {
            if (asset.id == id)
                return asset;
        }
        ADD_FAILURE() << "not listed: " << id.toStdString();
        return {};
    }

    // "Delete Proposal…" then the dialog's "Delete Proposal".
    void deleteProposalOf(const QString &id)
    {
        // The action ends once the question is up, so the dialog's asset can be read straight
        // after. Confirming doesn't wait for the request: callers finish proposalDeletionTask()
        // themselves.
        runTask(page->performAssetAction(AssetAction::of(AssetAction::Kind::deleteProposal), listed(id)));
        ASSERT_TRUE(page->proposalDeletionAsset());
        page->confirmProposalDeletion(*page->proposalDeletionAsset());
    }

    fake::Route *deletions = nullptr;
};

} // namespace

TEST_F(AssetLibraryPageDeletionTest, CancelLeavesTheProposalAndReportsTheAttemptCancelled)
{
    AssetLibraryPageModel &model = showPage();
    // True means the action was taken up, here by asking; no request has gone out yet.
    EXPECT_TRUE(
        runTask(model.performAssetAction(AssetAction::of(AssetAction::Kind::deleteProposal), listed(u"a1"_qs))));
    EXPECT_EQ(model.proposalDeletionAsset()->id, u"a1"_qs);
    model.dismissProposalDeletion();
    EXPECT_EQ(model.proposalDeletionAsset(), std::nullopt);
    EXPECT_EQ(model.proposalDeletionAttempt(), std::nullopt);
    EXPECT_EQ(deletions->calls(), 0);
    // The intent is logged when the question appears and the result when it is dismissed, so one
    // question gives exactly these two lines.
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u"intent proposals delete inline"_qs, u"result cancelled"_qs}));
}

TEST_F(AssetLibraryPageDeletionTest, ConfirmingDeletesAnnouncesAndReloadsWithoutCountingTheClosedDialogAsACancel)
{
    deletions->always(fake::Reply::empty(204));
    AssetLibraryPageModel &model = showPage();
    deleteProposalOf(u"a1"_qs);
    // The dialog has gone; the deletion runs on.
    EXPECT_EQ(model.proposalDeletionAsset(), std::nullopt);
    // Read before the task is run to its end: the row counts as pending from the confirmation on,
    // and is released by the time the reload is done.
    EXPECT_TRUE(model.library().pendingActionAssetIds().contains(u"a1"_qs));
    runTask(model.proposalDeletionTask()->finished());

    // Request 0 is the page's first load, so request 1 is the deletion; p/1 has to arrive as p%2F1
    // to stay one path segment.
    EXPECT_EQ(backend.requests().at(1).target, "/api/v1/asset-proposals/p%2F1");
    EXPECT_EQ(announcer.texts(), QStringList{u"Proposal deleted."_qs});
    EXPECT_EQ(model.proposalDeletionFailure(), std::nullopt);
    // One load from showing the page and one after the deletion.
    EXPECT_EQ(listing->calls(), 2);
    EXPECT_FALSE(model.library().pendingActionAssetIds().contains(u"a1"_qs));
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u"intent proposals delete inline"_qs, u"result success"_qs}));
}

TEST_F(AssetLibraryPageDeletionTest, AFailureShowsTheServersMessageOnlyForA4xxThatCarriesOne)
{
    // A 403 with a detail shows that detail; a 500 hides its own, and a 400 with an empty body has
    // none, so both fall back to the general sentence.
    const struct
    {
        fake::Reply reply;
        QString shown;
    } cases[] = {
        {fake::Reply::json(QJsonObject{{u"detail"_qs, u"Only the proposer can delete it"_qs}}, 403),
            u"Couldn't delete the proposal. Only the proposer can delete it"_qs},
        {fake::Reply::json(QJsonObject{{u"detail"_qs, u"Database down"_qs}}, 500),
            u"Couldn't delete the proposal. That didn't go through. Try again."_qs},
        {fake::Reply::empty(400), u"Couldn't delete the proposal. That didn't go through. Try again."_qs},
    };
    AssetLibraryPageModel &model = showPage();
    for (const auto &c : cases) {
        // Queued for a single call, so each round gets its own reply.
        deletions->once(c.reply);
        deleteProposalOf(u"a1"_qs);
        runTask(model.proposalDeletionTask()->finished());
        EXPECT_EQ(model.proposalDeletionFailure(), c.shown);
        EXPECT_EQ(announcer.texts().last(), c.shown);
        model.dismissProposalDeletionFailure();
        EXPECT_EQ(model.proposalDeletionFailure(), std::nullopt);
    }
    // Three failed deletions and still only the first load: a failure doesn't reload the list.
    EXPECT_EQ(listing->calls(), 1);
}

TEST_F(AssetLibraryPageDeletionTest, ARefusedDeletionShowsNoAlert)
{
    // The gate keeps the first deletion unanswered, so the later confirmations meet one that is
    // still running.
    const std::shared_ptr<fake::Gate> held = deletions->hold();
    AssetLibraryPageModel &model = showPage();
    deleteProposalOf(u"a1"_qs);
    ASSERT_TRUE(pumpUntil([&] { return deletions->calls() == 1; }));
    // Copied because the next confirmation puts another task in proposalDeletionTask(). The first
    // can't finish before the gate opens, so waiting on it there would never end.
    const TaskHandle first = *model.proposalDeletionTask();

    // Asked again while the first runs, and for an asset without a proposal.
    deleteProposalOf(u"a1"_qs);
    runTask(model.proposalDeletionTask()->finished());
    deleteProposalOf(u"a2"_qs);
    runTask(model.proposalDeletionTask()->finished());
    EXPECT_EQ(model.proposalDeletionFailure(), std::nullopt);
    EXPECT_TRUE(announcer.texts().isEmpty());
    // Neither refused confirmation reached the backend; the one call is the first deletion's.
    EXPECT_EQ(deletions->calls(), 1);

    held->release(fake::Reply::empty(204));
    runTask(first.finished());
    EXPECT_EQ(announcer.texts(), QStringList{u"Proposal deleted."_qs});
}

TEST_F(AssetLibraryPageDeletionTest, ThePageGoingWithItsAccountsContentWhileDeletingShowsAndAsksNothing)
{
    const std::shared_ptr<fake::Gate> held = deletions->hold();
    AssetLibraryPageModel &model = showPage();
    deleteProposalOf(u"a1"_qs);
    ASSERT_TRUE(pumpUntil([&] { return deletions->calls() == 1; }));
    // The handle and the request count are taken while the page exists; the handle lets the test
    // wait for the deletion after the page is destroyed.
    const TaskHandle deleting = *model.proposalDeletionTask();
    const qsizetype requests = backend.requests().size();
    page.reset();
    held->release(fake::Reply::empty(204));
    runTask(deleting.finished());
    // Gives a reload queued by the finished task the chance to be sent before the requests are
    // counted.
    pumpEvents();
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_EQ(backend.requests().size(), requests) << "no reload after the deletion";
}

TEST_F(AssetLibraryPageDeletionTest, LeavingThePageWhileAskingReportsTheAttemptCancelled)
{
    AssetLibraryPageModel &model = showPage();
    runTask(model.performAssetAction(AssetAction::of(AssetAction::Kind::deleteProposal), listed(u"a1"_qs)));
    // Hiding the page with the question still open ends the attempt just as dismissing it does.
    model.hidden();
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u"intent proposals delete inline"_qs, u"result cancelled"_qs}));
}
