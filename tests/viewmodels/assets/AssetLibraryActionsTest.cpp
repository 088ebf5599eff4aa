// Asset actions in the library: which actions an asset offers, one status
// change at a time per asset, patching the row or reloading, the error line,
// and deleting a proposal with its analytics attempt and announcement.

#include "tests/viewmodels/assets/AssetLibraryFixture.h"

#include "api/client/APIError.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/assets/AssetProposalChange.h"

using namespace quorell;
using namespace quorell::test;

namespace {

using K = AssetAction::Kind;

// Keeps the order of the actions, so the comparisons below check the order in which they are
// offered as well as the choice.
QStringList actionIds(const QList<AssetAction> &actions)
{
    QStringList list;
    for (const AssetAction &action : actions)
        list.append(action.id());
    return list;
}

} // namespace

// Hands assets straight to the actions without loading a list, since what is offered depends on
// the asset itself.
TEST_F(AssetLibraryTest, EachStatusOffersItsTransitionsAndTheOverflowFitsTheAsset)
{
    // By default a report with one file outside any open proposal, so each case spells out only
    // what makes it differ.
    const auto asset = [](AssetStatus status, const QString &type = u"report"_qs, std::optional<qint64> fileCount = 1,
                           bool inOpenProposal = false) {
        Asset made = libraryAsset(u"x"_qs, {}, status);
        made.type = AssetType{type};
        made.fileCount = fileCount;
        made.inOpenProposal = inOpenProposal;
        made.threadId = u"t1"_qs;
        return made;
    };
    // Download goes when the asset is an external link or has 0 files, but stays when the count is
    // unknown. Archive is missing for an archived asset and for one in an open proposal, which
    // also loses approve and sendBack, as the check after the loop shows by contrast. A failed
    // asset has no primary action.
    const struct
    {
        Asset asset;
        QStringList primary;
        QStringList overflow;
    } cases[] = {
        {asset(AssetStatus::draft), {u"propose"_qs},
            {u"copyReference"_qs, u"copyAgentReference"_qs, u"download"_qs, u"archive"_qs}},
        {asset(AssetStatus::proposed, u"report"_qs, 1, true), {u"sendTo.agent"_qs},
            {u"copyReference"_qs, u"copyAgentReference"_qs, u"download"_qs}},
        {asset(AssetStatus::archived), {u"unarchive"_qs},
            {u"copyReference"_qs, u"copyAgentReference"_qs, u"download"_qs}},
        {asset(AssetStatus::approved, u"external_link"_qs), {u"sendTo.agent"_qs},
            {u"copyReference"_qs, u"copyAgentReference"_qs, u"archive"_qs}},
        {asset(AssetStatus::failed, u"report"_qs, 0), {},
            {u"copyReference"_qs, u"copyAgentReference"_qs, u"archive"_qs}},
        {asset(AssetStatus::failed, u"report"_qs, std::nullopt), {},
            {u"copyReference"_qs, u"copyAgentReference"_qs, u"download"_qs, u"archive"_qs}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(actionIds(model->actions().primaryActions(c.asset)), c.primary)
            << c.asset.encodedStatus.toStdString();
        EXPECT_EQ(actionIds(model->actions().overflowActions(c.asset)), c.overflow)
            << c.asset.encodedStatus.toStdString();
    }

    // Status actions come before the send actions.
    EXPECT_EQ(actionIds(model->actions().primaryActions(asset(AssetStatus::proposed))),
        (QStringList{u"approve"_qs, u"sendBack"_qs, u"sendTo.agent"_qs}));
}

TEST_F(AssetLibraryTest, OnlyOwnerCanReadAThreadlessAssetOfASharedOrUnknownWyrle)
{
    // Comes with the wyrle w1 and no thread. The checks below change one of the three conditions
    // at a time.
    Asset threadless = libraryAsset(u"x"_qs);
    // Unknown is treated like shared, so the answer is true until the wyrle is known not to be
    // shared.
    model->setIsSharedWyrle(std::nullopt);
    EXPECT_TRUE(model->actions().onlyOwnerCanRead(threadless));
    model->setIsSharedWyrle(false);
    EXPECT_FALSE(model->actions().onlyOwnerCanRead(threadless));
    model->setIsSharedWyrle(true);
    EXPECT_TRUE(model->actions().onlyOwnerCanRead(threadless));
    Asset inThread = threadless;
    inThread.threadId = u"t"_qs;
    EXPECT_FALSE(model->actions().onlyOwnerCanRead(inThread));
    Asset noWyrle = threadless;
    // Without a wyrle the answer is false even though the model is still set to shared.
    noWyrle.wyrleId.reset();
    EXPECT_FALSE(model->actions().onlyOwnerCanRead(noWyrle));
}

TEST_F(AssetLibraryTest, AStatusChangePatchesTheRowOnePerAssetAtATime)
{
    const Asset draft = libraryAsset(u"a"_qs, u"Plan"_qs);
    ASSERT_TRUE(loadWith({draft, libraryAsset(u"b"_qs)}));

    TaskOutcome<bool> notStatus;
    // Download is no status change, so perform() ends at once with false, marks nothing as pending
    // and sends nothing.
    auto refused = collect(model->actions().perform(AssetAction::of(K::download), draft), notStatus);
    EXPECT_EQ(notStatus.value, false);
    EXPECT_TRUE(model->pendingActionAssetIds().isEmpty());
    EXPECT_TRUE(service.actions.isEmpty());

    TaskOutcome<bool> proposed;
    auto running = collect(model->actions().perform(AssetAction::of(K::propose), draft), proposed);
    // The asset is marked before the reply comes, without the event loop having run. This mark is
    // what turns the next action away.
    EXPECT_EQ(model->pendingActionAssetIds(), QSet<QString>{u"a"_qs});
    TaskOutcome<bool> again;
    // A different action on the same asset is refused as well: the limit is one change per asset,
    // not one per kind.
    auto second = collect(model->actions().perform(AssetAction::of(K::archive), draft), again);
    EXPECT_EQ(again.value, false);
    ASSERT_EQ(service.actions.size(), 1);

    Asset updated = draft;
    updated.setStatus(AssetStatus::proposed);
    // The row takes its new status from the asset in the reply. Until then the test has changed
    // nothing in the model.
    service.actions.first().reply.finish(updated);
    ASSERT_TRUE(pumpUntil([&] { return proposed.done; }));
    EXPECT_EQ(proposed.value, true);
    EXPECT_EQ(model->libraryAssets().first().status, AssetStatus::proposed);
    EXPECT_TRUE(model->pendingActionAssetIds().isEmpty());
    EXPECT_EQ(service.listings.size(), 1); // patched, not reloaded
}

// A listing asked for before the change took effect may still carry the old status and would
// overwrite a patched row. The change therefore asks for a fresh listing when a load is running.
TEST_F(AssetLibraryTest, AStatusChangeDuringALoadReloadsInsteadOfPatching)
{
    const Asset proposed = libraryAsset(u"a"_qs, u"Plan"_qs, AssetStatus::proposed);
    ASSERT_TRUE(loadWith({proposed}));
    TaskOutcome<bool> approved;
    auto running = collect(model->actions().perform(AssetAction::of(K::approve), proposed), approved);
    TaskOutcome<bool> loading;
    auto load = collect(model->load(), loading);
    Asset updated = proposed;
    updated.setStatus(AssetStatus::approved);
    service.actions.first().reply.finish(updated);
    // The first listing came from loadWith(), the second from the load above, and the third is the
    // reload the finished change asked for.
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 3; }));
    // The asset stays pending until the reload is answered, not just until its status action is.
    EXPECT_TRUE(model->pendingActionAssetIds().contains(u"a"_qs));
    // The older listing still says proposed and is answered first. The newer one says approved,
    // and that is what must be left in the row.
    service.answer(1, {proposed});
    service.answer(2, {updated});
    ASSERT_TRUE(pumpUntil([&] { return approved.done && loading.done; }));
    EXPECT_EQ(approved.value, true);
    EXPECT_EQ(model->libraryAssets().first().status, AssetStatus::approved);
    EXPECT_TRUE(model->pendingActionAssetIds().isEmpty());
}

TEST_F(AssetLibraryTest, AFailedStatusChangeSaysWhatFailedUnlessTheAccountChanged)
{
    const Asset draft = libraryAsset(u"a"_qs, u"Plan"_qs);
    ASSERT_TRUE(loadWith({draft}));
    TaskOutcome<bool> failed;
    auto running = collect(model->actions().perform(AssetAction::of(K::propose), draft), failed);
    service.actions.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    EXPECT_EQ(failed.value, false);
    // Put together from the action's wording, the asset's title and the text of the error.
    EXPECT_EQ(model->actionErrorMessage(), u"Couldn't propose for review Plan. The sample failed."_qs);
    EXPECT_TRUE(model->pendingActionAssetIds().isEmpty());

    // A result that arrives after a new bootstrap changes neither the list nor the line.
    TaskOutcome<bool> late;
    auto lateRunning = collect(model->actions().perform(AssetAction::of(K::archive), draft), late);
    // Starting another action clears the old line at once, before its own result is known.
    EXPECT_EQ(model->actionErrorMessage(), std::nullopt);
    // The model asks for this number through a callback, so raising it makes the running action
    // belong to an earlier bootstrap.
    bootstrap = 2;
    Asset archived = draft;
    archived.setStatus(AssetStatus::archived);
    service.actions.last().reply.finish(archived);
    ASSERT_TRUE(pumpUntil([&] { return late.done; }));
    // The change itself went through, so the result is true, yet the row below keeps its draft
    // status.
    EXPECT_EQ(late.value, true);
    EXPECT_EQ(model->libraryAssets().first().status, AssetStatus::draft);
    // The mark has to go even for a late result, or the next action on this asset would be
    // refused.
    EXPECT_TRUE(model->pendingActionAssetIds().isEmpty());

    TaskOutcome<bool> lateFailure;
    auto lateFailing = collect(model->actions().perform(AssetAction::of(K::archive), draft), lateFailure);
    bootstrap = 3;
    service.actions.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return lateFailure.done; }));
    // A failure from an earlier bootstrap writes no line, as it would concern content that is no
    // longer shown.
    EXPECT_EQ(model->actionErrorMessage(), std::nullopt);
}

TEST_F(AssetLibraryTest, DeletingAProposalAnnouncesItReloadsAndFinishesTheAttempt)
{
    Asset asset = libraryAsset(u"a"_qs, u"Plan"_qs, AssetStatus::proposed);
    asset.threadId = u"t1"_qs;
    // The slash shows that the id is handed on unchanged: the request below reads p/1, followed by
    // the account id fb-1 and not the backend user's u1.
    asset.proposalId = u"p/1"_qs;
    asset.canDeleteProposal = true;
    ASSERT_TRUE(loadWith({asset}));

    TaskOutcome<std::optional<bool>> deleted;
    auto running = collect(
        model->actions().deleteProposal(asset, FeatureAttempt{u"att-1"_qs, FeatureAction::threadCreate}), deleted);
    EXPECT_EQ(deletionRequests, QStringList{u"p/1@fb-1"_qs});
    EXPECT_TRUE(model->pendingActionAssetIds().contains(u"a"_qs));
    deletions.last().finish();
    // The second listing is the reload. The announcement and the finished attempt are checked
    // while it is still unanswered, so neither waits for it.
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 2; }));
    EXPECT_EQ(proposalAnnouncements, QStringList{u"t1 w1 a"_qs});
    EXPECT_EQ(finishedAttempts, (QList<FinishedAttempt>{{u"att-1"_qs, FeatureAttemptOutcome::success, std::nullopt}}));

    // A new bootstrap during the reload that follows: the deletion stands, its outcome is not shown.
    bootstrap = 2;
    service.answerLast({});
    ASSERT_TRUE(pumpUntil([&] { return deleted.done; }));
    // The outer optional says that the task returned. The inner one is empty, which is neither
    // success nor failure: there is no outcome to show.
    EXPECT_EQ(deleted.value, std::optional<std::optional<bool>>(std::optional<bool>()));
    EXPECT_TRUE(model->pendingActionAssetIds().isEmpty());
}

TEST_F(AssetLibraryTest, ADeletionThatCannotStartOrFailsSaysSo)
{
    // Has no proposal id yet, so the first deletion has nothing to delete.
    Asset asset = libraryAsset(u"a"_qs, u"Plan"_qs, AssetStatus::proposed);
    const FeatureAttempt attempt{u"att"_qs, FeatureAction::threadCreate};

    TaskOutcome<std::optional<bool>> noProposal;
    auto refused = collect(model->actions().deleteProposal(asset, attempt), noProposal);
    EXPECT_EQ(noProposal.value, std::optional<std::optional<bool>>(false));

    // The attempt is still closed, as a failure with the category notReady, so it does not stay
    // open when no request is made. The error line stays empty in this case.
    EXPECT_EQ(finishedAttempts,
        (QList<FinishedAttempt>{{u"att"_qs, FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady}}));
    EXPECT_TRUE(deletionRequests.isEmpty());
    EXPECT_EQ(model->actionErrorMessage(), std::nullopt);

    asset.proposalId = u"p1"_qs;
    // Only the 409 shows the server's own words. The text of the 500 is held back, and a 404
    // without text or an error that is no APIError gets the same general sentence.
    const struct
    {
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {std::make_exception_ptr(APIError(apierror::HTTPError{409, u"Already decided."_qs})),
            u"Couldn't delete the proposal. Already decided."_qs},
        {std::make_exception_ptr(APIError(apierror::HTTPError{500, u"Internal"_qs})),
            u"Couldn't delete the proposal. That didn't go through. Try again."_qs},
        {std::make_exception_ptr(APIError(apierror::HTTPError{404, std::nullopt})),
            u"Couldn't delete the proposal. That didn't go through. Try again."_qs},
        {std::make_exception_ptr(SampleError()),
            u"Couldn't delete the proposal. That didn't go through. Try again."_qs},
    };
    for (const auto &c : cases) {
        TaskOutcome<std::optional<bool>> failed;
        auto running = collect(model->actions().deleteProposal(asset, std::nullopt), failed);
        // Each round adds one held deletion, so the last is the one just started. This also shows
        // that a failure frees the asset for the next try.
        deletions.last().fail(c.error);
        ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
        EXPECT_EQ(failed.value, std::optional<std::optional<bool>>(false));
        EXPECT_EQ(model->actionErrorMessage(), c.text);
        // The free function gives the same sentence without the lead-in, so the expected text is
        // cut off after that prefix.
        EXPECT_EQ(assetProposalActionErrorText(c.error),
            c.text.mid(QStringLiteral("Couldn't delete the proposal. ").size()));
    }
    // None of the failed deletions may be announced, since the proposals still exist.
    EXPECT_TRUE(proposalAnnouncements.isEmpty());
}

// Needs no model, because the reference is built from the asset alone by a static function.
TEST(AssetLibraryReference, IsTheDeepLinkAndTheTitle)
{
    Asset asset;
    asset.id = u"0b6e4a52-6c4e-4f0b-9d1e-1c2d3e4f5a6b"_qs;
    asset.title = u"Q3 plan"_qs;
    const std::optional<QString> text = AssetLibraryActions::referenceText(asset);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->endsWith(u" Q3 plan"_qs));
    // Compared with the link DeepLinkTarget builds, so the test holds the order, link first and
    // then the title, without fixing the form of the address.
    EXPECT_EQ(*text, DeepLinkTarget::assetURL(asset.id)->toString() + u" Q3 plan"_qs);
}
