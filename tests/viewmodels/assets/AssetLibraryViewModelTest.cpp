// The asset library's listing: what a load applies and when it stands back,
// the search over the loaded list, sorting, the listing filter, the
// no-matches test, selection and the availability lookup.

#include "tests/viewmodels/assets/AssetLibraryFixture.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"

#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

// Ids run from a0 to a(count - 1), so each is distinct and a test can fill the listing exactly to
// its limit or one short of it.
QList<Asset> numberedAssets(int count)
{
    QList<Asset> assets;
    for (int i = 0; i < count; ++i)
        assets.append(libraryAsset(QStringLiteral("a%1").arg(i)));
    return assets;
}

} // namespace

// The busy state and the request are checked before any event is pumped, so load() must set both
// before its first wait.
TEST_F(AssetLibraryTest, ALoadAppliesTheListingAndEndsBusy)
{
    TaskOutcome<bool> outcome;
    auto running = collect(model->load(), outcome);
    EXPECT_TRUE(model->isLoading());
    ASSERT_EQ(service.listings.size(), 1);
    EXPECT_EQ(service.listings.first().wyrleId, QStringLiteral("w1"));
    EXPECT_EQ(service.listings.first().filter, AssetListFilter{});

    service.answer(0, {libraryAsset(u"a"_qs), libraryAsset(u"b"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, true);
    EXPECT_EQ(ids(model->libraryAssets()), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_FALSE(model->isLoading());
    // Two assets but one question: the load asks about the key once, not for each asset.
    EXPECT_EQ(keyQuestions, 1);
}

// The limit is 200: a listing of 200 reaches it and one of 199 doesn't.
TEST_F(AssetLibraryTest, TheListingLimitCountsTheBackendsAssetsOnly)
{
    EXPECT_TRUE(loadWith(numberedAssets(200)));
    EXPECT_TRUE(model->listReachedLimit());
    EXPECT_TRUE(loadWith(numberedAssets(199)));
    EXPECT_FALSE(model->listReachedLimit());

    // 199 listed and one revealed asset put in front: still below the limit.
    TaskOutcome<bool> revealed;
    model->setSearchText(u"nothing matches this"_qs);
    auto revealing = collect(model->reveal(u"extra"_qs), revealed);
    Asset extra = libraryAsset(u"extra"_qs);
    fetches.last().reply.finish(extra);
    // Two loads came before, so the reveal's reload is the third listing.
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 3; }));
    service.answerLast(numberedAssets(199));
    ASSERT_TRUE(pumpUntil([&] { return revealed.done; }));
    // 199 listed and one inserted give 200 in the library. Counting the library instead of the
    // reply would wrongly report the limit here.
    EXPECT_EQ(model->libraryAssets().size(), 200);
    EXPECT_EQ(model->insertedRevealedId(), u"extra"_qs);
    EXPECT_FALSE(model->listReachedLimit());
}

// A failure replaces only the error line. The earlier list stays usable and the model is no longer
// busy.
TEST_F(AssetLibraryTest, AFailedListingShowsItsErrorAndKeepsThePreviousList)
{
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs)}));
    TaskOutcome<bool> outcome;
    auto running = collect(model->load(), outcome);
    service.listings.last().reply.fail(std::make_exception_ptr(APIError(apierror::HTTPError{500, u"down"_qs})));
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));

    EXPECT_EQ(outcome.value, false);
    EXPECT_EQ(model->errorMessage(),
        errorMessage(std::make_exception_ptr(APIError(apierror::HTTPError{500, u"down"_qs}))));
    EXPECT_EQ(ids(model->libraryAssets()), QStringList{u"a"_qs});
    EXPECT_FALSE(model->isLoading());
}

// Starting a load outdates those before it, whichever order the replies come in. The busy state
// and the error line belong to the newest load alone.
TEST_F(AssetLibraryTest, AnOlderLoadEndingLateChangesNothing)
{
    TaskOutcome<bool> first;
    TaskOutcome<bool> second;
    auto runningFirst = collect(model->load(), first);
    auto runningSecond = collect(model->load(), second);

    // The older one fails first: no error, still busy for the newer one.
    service.listings[0].reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_EQ(first.value, false);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    // The older load has ended, but clearing the busy state there would hide that the newer one is
    // still waiting.
    EXPECT_TRUE(model->isLoading());

    service.answer(1, {libraryAsset(u"new"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_EQ(second.value, true);
    EXPECT_FALSE(model->isLoading());

    // An older listing answered after the newer one applied is dropped.
    TaskOutcome<bool> third;
    TaskOutcome<bool> fourth;
    auto runningThird = collect(model->load(), third);
    auto runningFourth = collect(model->load(), fourth);
    // Listings are numbered by request, so 3 is the fourth load's and 2 the third's. Answering
    // them in reverse makes the stale reply the last to arrive, when it could overwrite the newer
    // list.
    service.answer(3, {libraryAsset(u"newest"_qs)});
    service.answer(2, {libraryAsset(u"stale"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return third.done && fourth.done; }));
    EXPECT_EQ(third.value, false);
    EXPECT_EQ(ids(model->libraryAssets()), QStringList{u"newest"_qs});
}

// The bootstrap number changes at three different waits: before a successful listing, before a
// failed one and before the key answer. The load has to compare it again after each, and the list
// from the first load survives them all.
TEST_F(AssetLibraryTest, ALoadAcrossANewBootstrapAppliesNothingAndShowsNoError)
{
    ASSERT_TRUE(loadWith({libraryAsset(u"mine"_qs)}));
    TaskOutcome<bool> listed;
    auto running = collect(model->load(), listed);
    bootstrap = 2;
    service.answerLast({libraryAsset(u"stale"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return listed.done; }));
    EXPECT_EQ(listed.value, false);
    EXPECT_EQ(ids(model->libraryAssets()), QStringList{u"mine"_qs});

    TaskOutcome<bool> failed;
    auto failing = collect(model->load(), failed);
    bootstrap = 3;
    // The failure belongs to the earlier bootstrap, so its message must not appear in the new one.
    service.listings.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    EXPECT_EQ(model->errorMessage(), std::nullopt);

    // A new bootstrap while availability is worked out stops it too.
    holdKeyAnswers = true;
    TaskOutcome<bool> resolving;
    auto running3 = collect(model->load(), resolving);
    service.answerLast({libraryAsset(u"late"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return keyAnswers.size() == 1; }));
    bootstrap = 4;
    keyAnswers.first().finish(true);
    ASSERT_TRUE(pumpUntil([&] { return resolving.done; }));
    EXPECT_EQ(resolving.value, false);
    EXPECT_EQ(ids(model->libraryAssets()), QStringList{u"mine"_qs});
}

// A load, a deletion and a reveal are all waiting when the model is destroyed. Their tasks must
// still come to an end on the replies, without asking for more or announcing anything.
TEST_F(AssetLibraryTest, RepliesAfterTheModelWentWithItsAccountsContentAskNothingMore)
{
    // The status, the proposal id and the permission together make this an asset whose proposal
    // can be deleted.
    Asset asset = libraryAsset(u"a"_qs, u"Plan"_qs, AssetStatus::proposed);
    asset.proposalId = u"p1"_qs;
    asset.canDeleteProposal = true;
    ASSERT_TRUE(loadWith({asset}));
    TaskOutcome<bool> listed;
    auto listing = collect(model->load(), listed);
    TaskOutcome<std::optional<bool>> deleted;
    auto deleting = collect(model->actions().deleteProposal(asset, std::nullopt), deleted);
    TaskOutcome<bool> revealed;
    auto revealing = collect(model->reveal(u"elsewhere"_qs), revealed);
    // The request has gone out with the proposal and the account before the model is destroyed, so
    // only its reply is outstanding.
    ASSERT_EQ(deletionRequests, QStringList{u"p1@fb-1"_qs});
    ASSERT_EQ(fetches.size(), 1);
    // Taken just before the model goes, so any later request would show as a difference.
    const qsizetype listings = service.listings.size();
    const int asked = keyQuestions;

    model.reset();
    // The newest listing is the pending load's, since the reveal is still waiting for its fetch
    // and hasn't reloaded.
    service.answer(listings - 1, {libraryAsset(u"late"_qs)});
    deletions.last().finish();
    fetches.last().reply.finish(libraryAsset(u"elsewhere"_qs));
    // Waits for all three, because a follow-up request could come from whichever task ends last.
    ASSERT_TRUE(pumpUntil([&] { return listed.done && deleted.done && revealed.done; }));

    EXPECT_EQ(service.listings.size(), listings) << "no reload after the deletion";
    EXPECT_EQ(fetches.size(), 1);
    EXPECT_EQ(keyQuestions, asked);
    EXPECT_TRUE(proposalAnnouncements.isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
}

// The listing is never answered: cancelling alone ends the load, gives false and clears the busy
// state, and is not reported as an error.
TEST_F(AssetLibraryTest, ACancelledLoadStopsSilently)
{
    CancellationSource source;
    TaskOutcome<bool> outcome;
    auto running = collect(model->load(source.token()), outcome);
    source.cancel();
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, false);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(AssetLibraryTest, ALoadClearsBothErrorLinesWhenItStarts)
{
    TaskOutcome<bool> failed;
    auto failing = collect(model->load(), failed);
    service.listings.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    ASSERT_TRUE(model->errorMessage());

    TaskOutcome<bool> again;
    auto running = collect(model->load(), again);
    // Checked before the listing is answered, so the start of the load has to clear the old error,
    // not its success.
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(model->actionErrorMessage(), std::nullopt);
    service.answerLast({});
    ASSERT_TRUE(pumpUntil([&] { return again.done; }));
}

// The three assets match through different fields and spellings: an accented title, a full-width
// description and a plain title.
TEST_F(AssetLibraryTest, SearchIgnoresCaseDiacriticsAndWidthAndBlankQueries)
{
    Asset resume = libraryAsset(u"r"_qs, u"Résumé"_qs);
    Asset wide = libraryAsset(u"w"_qs, u"Plan"_qs);
    wide.description = u"ＲＥＰＯＲＴ for q3"_qs; // full-width letters
    Asset other = libraryAsset(u"o"_qs, u"Budget"_qs);
    ASSERT_TRUE(loadWith({resume, wide, other}));

    // A query of nothing but white space counts as no query, so all three stay visible and the
    // list isn't called filtered.
    model->setSearchText(u" \n\t "_qs);
    EXPECT_EQ(model->searchQuery(), std::nullopt);
    EXPECT_EQ(model->visibleAssets().size(), 3);
    EXPECT_FALSE(model->isFilteredEmpty());

    // The second case needs trimming, case and accents handled together, and get is found in the
    // middle of Budget.
    const struct
    {
        QString query;
        QStringList visible;
    } cases[] = {
        {u"resume"_qs, {u"r"_qs}},
        {u"  RÉSUMÉ \n"_qs, {u"r"_qs}},
        {u"report"_qs, {u"w"_qs}},
        {u"get"_qs, {u"o"_qs}},
        {u"nothing"_qs, {}},
    };
    for (const auto &c : cases) {
        model->setSearchText(c.query);
        QStringList visible = ids(model->visibleAssets());
        // Sorted so that the comparison doesn't depend on the library's own sort order.
        visible.sort();
        EXPECT_EQ(visible, c.visible) << c.query.toStdString();
        // matchesSearch() is given the query already trimmed, and must agree with the visible list
        // for the same text.
        EXPECT_EQ(model->matchesSearch(resume, c.query.trimmed()), c.visible.contains(u"r"_qs))
            << c.query.toStdString();
    }
    // Follows from the last case: its query matches nothing although three assets are loaded.
    EXPECT_TRUE(model->isFilteredEmpty());
}

TEST_F(AssetLibraryTest, StatusesSortByTheirWordsAndMissingDatesComeFirst)
{
    QList<Asset> assets;
    for (const AssetStatus status : {AssetStatus::unknown, AssetStatus::superseded, AssetStatus::failed,
             AssetStatus::draft, AssetStatus::archived, AssetStatus::approved, AssetStatus::proposed}) {
        // The label serves as the id, so the expected lists below read as the sorted words
        // themselves.
        assets.append(libraryAsset(statusLabel(status), {}, status));
    }
    ASSERT_TRUE(loadWith(assets));
    model->chooseSortField(AssetSortField::status);
    model->chooseSortDirection(SortDirection::ascending);
    EXPECT_EQ(model->sortOrder(), (QList<AssetSortDescriptor>{{AssetSortField::status, SortDirection::ascending}}));
    // The order is that of the labels, not the order in which the assets were listed. The proposed
    // one is missing because proposals have a list of their own, checked next.
    EXPECT_EQ(ids(model->visibleAssets()),
        (QStringList{u"Approved"_qs, u"Archived"_qs, u"Draft"_qs, u"Failed"_qs, u"Superseded"_qs, u"Unknown"_qs}));
    EXPECT_EQ(ids(model->visibleProposals()), QStringList{u"Proposed"_qs});

    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    Asset older = libraryAsset(u"older"_qs);
    older.updatedAt = base;
    Asset newer = libraryAsset(u"newer"_qs);
    newer.updatedAt = base.addSecs(60);
    const Asset undated = libraryAsset(u"undated"_qs);
    // Listed in an order that matches neither expected result, so an unsorted list would fail both
    // checks.
    ASSERT_TRUE(loadWith({newer, undated, older}));
    // An empty sort order falls back to the update date, newest first.
    model->setSortOrder({});
    EXPECT_EQ(model->sortField(), AssetSortField::updated);
    EXPECT_EQ(model->sortDirection(), SortDirection::descending);
    model->chooseSortDirection(SortDirection::ascending);
    // A missing date sorts below every real one, so it comes first when ascending and last when
    // descending.
    EXPECT_EQ(ids(model->visibleAssets()), (QStringList{u"undated"_qs, u"older"_qs, u"newer"_qs}));
    model->chooseSortDirection(SortDirection::descending);
    EXPECT_EQ(ids(model->visibleAssets()), (QStringList{u"newer"_qs, u"older"_qs, u"undated"_qs}));
}

// Digits compare as numbers, so 9 comes before 10, where a comparison by character would put the 1
// first. Case is ignored, which makes alpha and Alpha a tie, and 3 stays ahead of 4 as listed.
TEST_F(AssetLibraryTest, TitlesSortAsAFileBrowserAndTiesKeepTheListingsOrder)
{
    ASSERT_TRUE(loadWith({libraryAsset(u"1"_qs, u"report 10"_qs), libraryAsset(u"2"_qs, u"Report 9"_qs),
        libraryAsset(u"3"_qs, u"alpha"_qs), libraryAsset(u"4"_qs, u"Alpha"_qs)}));
    model->chooseSortField(AssetSortField::title);
    model->chooseSortDirection(SortDirection::ascending);
    EXPECT_EQ(ids(model->visibleAssets()), (QStringList{u"3"_qs, u"4"_qs, u"2"_qs, u"1"_qs}));
}

// Every field must survive the way to its raw value and back. The match is exact: Title with a
// capital and updatedAt are not raw values and give no field.
TEST(AssetSortFieldNames, OnlyTheFiveRawValuesMakeAField)
{
    for (const AssetSortField field : allAssetSortFields)
        EXPECT_EQ(assetSortField(rawValue(field)), field);
    EXPECT_EQ(assetSortField(u"Title"_qs), std::nullopt);
    EXPECT_EQ(assetSortField(u"updatedAt"_qs), std::nullopt);
    EXPECT_EQ(rawValue(AssetLibraryLayout::grid), u"grid"_qs);
}

// The archived switch stays on throughout, but a status filter overrides it in the filter sent,
// because the status already says which assets are wanted.
TEST_F(AssetLibraryTest, ArchivedAssetsAreAskedForOnlyWithoutAStatusFilter)
{
    model->setShowsArchived(true);
    EXPECT_TRUE(model->listFilter().includeArchived);
    EXPECT_TRUE(model->isFilteredEmpty()); // nothing listed, but a filter is set

    model->setStatusFilter(AssetStatus::approved);
    model->setTypeFilter(AssetType{u"deck"_qs});
    model->setThreadFilter(u"t1"_qs);
    model->setCreatedByAgentFilter(u"agent-1"_qs);
    const AssetListFilter filter = model->listFilter();
    EXPECT_FALSE(filter.includeArchived);
    // Choosing the approved status is passed on as a status and leaves this separate flag unset.
    EXPECT_FALSE(filter.approvedOnly);
    EXPECT_EQ(filter.status, AssetStatus::approved);
    EXPECT_EQ(filter.type, AssetType{u"deck"_qs});
    EXPECT_EQ(filter.threadId, u"t1"_qs);
    EXPECT_EQ(filter.createdByAgentId, u"agent-1"_qs);
    EXPECT_EQ(filter.updatedAfter, std::nullopt);

    TaskOutcome<bool> outcome;
    auto running = collect(model->load(), outcome);
    // The load sends exactly what listFilter() returned, including the left-out archived flag.
    EXPECT_EQ(service.listings.last().filter, filter);
    service.answerLast({});
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
}

// Filtered empty needs an active filter or query besides an empty list, so a library with nothing
// in it is told apart from a search without matches.
TEST_F(AssetLibraryTest, AnEmptyLibraryWithoutFilterOrSearchIsNotFilteredEmpty)
{
    ASSERT_TRUE(loadWith({}));
    EXPECT_FALSE(model->isFilteredEmpty());
}

TEST_F(AssetLibraryTest, ALoadDeselectsAnAssetNoLongerListedButNotOneHiddenBySearch)
{
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs, u"Alpha"_qs), libraryAsset(u"b"_qs, u"Beta"_qs)}));
    model->setSelectedAssetId(u"b"_qs);
    model->setSearchText(u"alpha"_qs);
    // selectedAsset() gives only a visible asset, while the selected id is kept underneath and
    // takes effect again once the search is cleared.
    EXPECT_EQ(model->selectedAsset(), std::nullopt);
    // b is still in the listing, though hidden by the search. Deselection goes by the listing, so
    // the id survives this load.
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs, u"Alpha"_qs), libraryAsset(u"b"_qs, u"Beta"_qs)}));
    EXPECT_EQ(model->selectedAssetId(), u"b"_qs);

    model->setSearchText({});
    // The empty default asset turns a missing selection into a plain failed comparison, without
    // reading an empty optional.
    ASSERT_EQ(model->selectedAsset().value_or(Asset{}).id, u"b"_qs);
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs, u"Alpha"_qs)}));
    EXPECT_EQ(model->selectedAssetId(), std::nullopt);
}

// These assets were never loaded, so no availability has been worked out for them. The lookup then
// goes by custody alone: server-readable ones are readable with or without encV, and server-blind
// ones are locked.
TEST_F(AssetLibraryTest, WithoutAResolvedEntryOnlyServerReadableCustodyCountsAsKeyAtHand)
{
    const struct
    {
        AssetCustody custody;
        std::optional<qint64> encV;
        AssetAvailability expected;
    } cases[] = {
        {AssetCustody::serverReadable, 4, AssetAvailability::readable()},
        {AssetCustody::serverReadable, std::nullopt, AssetAvailability::readable()},
        {AssetCustody::serverBlind, 1, AssetAvailability::locked(AssetLockReason::missingContentKey)},
        {AssetCustody::serverBlind, 3, AssetAvailability::locked(AssetLockReason::missingContentKey)},
    };
    // The key is there, yet the server-blind cases still expect a missing key, because the lookup
    // doesn't ask for it.
    keyAtHand = true;
    for (const auto &c : cases) {
        Asset asset = libraryAsset(u"x"_qs);
        asset.setCustody(c.custody);
        asset.encV = c.encV;
        EXPECT_EQ(model->availability(asset), c.expected);
    }
    // Looking up availability must stay free of requests. Only a load or a reveal asks about the
    // key.
    EXPECT_EQ(keyQuestions, 0);

    // A loaded asset reads its resolved availability, with the key at hand.
    Asset blind = libraryAsset(u"blind"_qs);
    blind.setCustody(AssetCustody::serverBlind);
    blind.encV = 1;
    // The load asks about the key and keeps the result for this id, so the same custody and encV
    // that were locked above are now readable.
    ASSERT_TRUE(loadWith({blind}));
    EXPECT_EQ(model->availability(blind), AssetAvailability::readable());
}
