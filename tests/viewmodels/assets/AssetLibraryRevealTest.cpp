// Revealing one asset in the asset library: selected at once when visible,
// fetched and looked for with search and filters cleared, put in front when
// the listing lacks it, refused for another wyrle, and standing back for a
// newer reveal, a newer load or a new bootstrap.

#include "tests/viewmodels/assets/AssetLibraryFixture.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"

using namespace quorell;
using namespace quorell::test;

// The fixture loads assets a and b before each test, so one listing has already been asked for and
// the reload caused by a reveal shows up as the second. Each test starts reveal() through
// collect(), answers the fetch and the listing by hand in the order it wants to examine, and pumps
// events until the outcome is done. Between these steps it changes the search, the selection, the
// bootstrap number or starts other work, to see which of them a waiting reveal has to respect.
class AssetLibraryRevealTest : public AssetLibraryTest
{
protected:
    void SetUp() override
    {
        AssetLibraryTest::SetUp();
        ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs, u"Alpha"_qs), libraryAsset(u"b"_qs, u"Beta"_qs)}));
    }

    // Being a member, the outcome outlives the running task that a test body keeps as a local.
    TaskOutcome<bool> revealed;
};

// A visible asset needs no fetch, but the reveal still reloads the listing and ends only once that
// is answered.
TEST_F(AssetLibraryRevealTest, AVisibleAssetIsSelectedAtOnceAndKeptThroughTheReload)
{
    auto running = collect(model->reveal(u"b"_qs), revealed);
    // Checked before any event is pumped, so reveal() must select and mark the asset before its
    // first wait.
    EXPECT_EQ(model->selectedAssetId(), u"b"_qs);
    EXPECT_EQ(model->revealedOutsideListId(), u"b"_qs);
    EXPECT_TRUE(fetches.isEmpty());
    service.answerLast({libraryAsset(u"a"_qs), libraryAsset(u"b"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return revealed.done; }));
    EXPECT_EQ(revealed.value, true);
}

TEST_F(AssetLibraryRevealTest, AnAssetHiddenBySearchIsFetchedThenFoundWithSearchAndFiltersCleared)
{
    // The search hides Beta, and the two filters are set just to be cleared. None of the three
    // setters starts a listing, so the second one awaited below is the reveal's own.
    model->setSearchText(u"alpha"_qs);
    model->setTypeFilter(AssetType{u"deck"_qs});
    model->setShowsArchived(true);
    auto running = collect(model->reveal(u"b"_qs), revealed);
    // b is in the loaded list, yet hidden, and what decides between selecting and fetching is
    // whether the asset is visible.
    ASSERT_EQ(fetches.size(), 1);
    fetches.first().reply.finish(libraryAsset(u"b"_qs, u"Beta"_qs));
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 2; }));
    EXPECT_EQ(model->searchText(), QString());
    EXPECT_EQ(model->typeFilter(), std::nullopt);
    EXPECT_FALSE(model->showsArchived());
    // Equal to a default filter, so type and archived were cleared before the reload was asked
    // for, not after it.
    EXPECT_EQ(service.listings.last().filter, AssetListFilter{});

    service.answerLast({libraryAsset(u"a"_qs), libraryAsset(u"b"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return revealed.done; }));
    EXPECT_EQ(revealed.value, true);
    EXPECT_EQ(model->selectedAssetId(), u"b"_qs);
    // The reload returned b itself, so nothing was put in front and b can't appear twice.
    EXPECT_EQ(model->insertedRevealedId(), std::nullopt);
}

// The asset is also one that can't be read here, which must not keep it from being inserted and
// selected.
TEST_F(AssetLibraryRevealTest, AnAssetTheListingLacksIsPutInFrontAndStaysVisible)
{
    // Set before the reveal starts, because the key is asked about while it runs.
    keyAtHand = false;
    auto running = collect(model->reveal(u"far"_qs), revealed);
    Asset far = libraryAsset(u"far"_qs, u"Far away"_qs);
    far.setCustody(AssetCustody::serverBlind);
    far.encV = 1;
    fetches.first().reply.finish(far);
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 2; }));
    service.answerLast({libraryAsset(u"a"_qs), libraryAsset(u"b"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return revealed.done; }));

    EXPECT_EQ(revealed.value, true);
    EXPECT_EQ(ids(model->libraryAssets()), (QStringList{u"far"_qs, u"a"_qs, u"b"_qs}));
    EXPECT_EQ(model->selectedAssetId(), u"far"_qs);
    // insertedRevealedId() is set only when the listing lacked the asset. revealedOutsideListId()
    // marks a revealed asset even when it was listed, as with b in the first test.
    EXPECT_EQ(model->insertedRevealedId(), u"far"_qs);
    EXPECT_EQ(model->revealedOutsideListId(), u"far"_qs);
    EXPECT_EQ(model->availability(far), AssetAvailability::locked(AssetLockReason::missingContentKey));

    // No title matches this text, so a and b vanish while the revealed asset is exempt from the
    // search.
    model->setSearchText(u"matches nothing"_qs);
    EXPECT_EQ(ids(model->visibleAssets()), QStringList{u"far"_qs});

    // The next load keeps it in front while it stays selected, fetching it again ...
    TaskOutcome<bool> reloaded;
    auto reloading = collect(model->load(), reloaded);
    service.answerLast({libraryAsset(u"a"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return fetches.size() == 2; }));
    // A failed second fetch neither ends the load with an empty place nor loses the asset: the
    // copy from the first fetch is used again.
    fetches.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return reloaded.done; }));
    EXPECT_EQ(ids(model->libraryAssets()), (QStringList{u"far"_qs, u"a"_qs})); // the old copy, as the fetch failed
    EXPECT_EQ(model->insertedRevealedId(), u"far"_qs);

    // ... and drops the mark once the selection moved elsewhere.
    model->setSelectedAssetId(u"a"_qs);
    // The selection has to move before this load, since the load decides by the selected id
    // whether far is kept. It also completes without another fetch being answered.
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs)}));
    EXPECT_EQ(model->revealedOutsideListId(), std::nullopt);
    EXPECT_EQ(ids(model->libraryAssets()), QStringList{u"a"_qs});
}

TEST_F(AssetLibraryRevealTest, AnAssetOfAnotherWyrleOrAFailedFetchSaysWhyAndChangesNothing)
{
    model->setSearchText(u"alpha"_qs);
    model->setSelectedAssetId(u"a"_qs);
    // The first two cases fetch an asset successfully but refuse it: one belongs to w2, the other
    // to no wyrle at all, and a missing id counts as a mismatch. The third fails the fetch and
    // expects the reason after a fixed opening sentence.
    const struct
    {
        std::optional<Asset> fetched;
        QString error;
    } cases[] = {
        {[] {
             Asset elsewhere = libraryAsset(u"x"_qs);
             elsewhere.wyrleId = u"w2"_qs;
             return elsewhere;
         }(),
            u"The asset is not in this workspace."_qs},
        {[] {
             Asset nowhere = libraryAsset(u"x"_qs);
             nowhere.wyrleId.reset();
             return nowhere;
         }(),
            u"The asset is not in this workspace."_qs},
        {std::nullopt,
            u"Couldn't open the asset. "_qs
                + errorMessage(std::make_exception_ptr(APIError(apierror::HTTPError{500, u"boom"_qs})))},
    };
    // The cases share one model, so each also shows that the one before it left search, selection
    // and the number of listings alone.
    for (const auto &c : cases) {
        TaskOutcome<bool> outcome;
        auto running = collect(model->reveal(u"x"_qs), outcome);
        if (c.fetched)
            fetches.last().reply.finish(*c.fetched);
        else
            fetches.last().reply.fail(std::make_exception_ptr(APIError(apierror::HTTPError{500, u"boom"_qs})));
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, false);
        EXPECT_EQ(model->actionErrorMessage(), c.error);
        EXPECT_EQ(model->searchText(), u"alpha"_qs);
        EXPECT_EQ(model->selectedAssetId(), u"a"_qs);
        // Still the listing from SetUp: a reveal clears the search and reloads only after the
        // fetched asset has been accepted.
        EXPECT_EQ(service.listings.size(), 1);
    }

    // A cancelled fetch shows nothing.
    model->setSelectedAssetId(std::nullopt);
    TaskOutcome<bool> cancelled;
    CancellationSource source;
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs)})); // clears the error line
    auto running = collect(model->reveal(u"x"_qs, source.token()), cancelled);
    // The fetch is never answered here, so the token alone has to end the reveal.
    source.cancel();
    ASSERT_TRUE(pumpUntil([&] { return cancelled.done; }));
    EXPECT_EQ(cancelled.value, false);
    EXPECT_EQ(model->actionErrorMessage(), std::nullopt);
}

TEST_F(AssetLibraryRevealTest, OnlyTheNewestOfTwoRevealsCanInsertOrSucceed)
{
    TaskOutcome<bool> first;
    TaskOutcome<bool> second;
    auto runningFirst = collect(model->reveal(u"x"_qs), first);
    // Starting the second reveal makes the first one outdated at once, although neither fetch has
    // been answered yet.
    auto runningSecond = collect(model->reveal(u"y"_qs), second);
    fetches[0].reply.finish(libraryAsset(u"x"_qs));
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_EQ(first.value, false);
    EXPECT_EQ(service.listings.size(), 1); // the older reveal did not even reload

    fetches[1].reply.finish(libraryAsset(u"y"_qs));
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 2; }));
    service.answerLast({libraryAsset(u"a"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    // The listing holds only a, so y is put in front of it. x was fetched as well but leaves no
    // trace.
    EXPECT_EQ(second.value, true);
    EXPECT_EQ(ids(model->libraryAssets()), (QStringList{u"y"_qs, u"a"_qs}));
}

// The reveal is stopped at its last wait, the key question for x, and a newer load is started
// there. The reveal must then give up its insertion, even though its fetch, reload and key answer
// all succeeded.
TEST_F(AssetLibraryRevealTest, ALoadStartedBeforeTheInsertionWins)
{
    // Held only from here on, because the load in SetUp needed its answer to finish.
    holdKeyAnswers = true;
    Asset x = libraryAsset(u"x"_qs);
    x.setCustody(AssetCustody::serverBlind);
    x.encV = 1;
    auto running = collect(model->reveal(u"x"_qs), revealed);
    fetches.first().reply.finish(x);
    ASSERT_TRUE(pumpUntil([&] { return service.listings.size() == 2; }));
    service.answerLast({libraryAsset(u"a"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return keyAnswers.size() == 1; })); // the load's own question
    keyAnswers[0].finish(true);
    ASSERT_TRUE(pumpUntil([&] { return keyAnswers.size() == 2; })); // the reveal's question for x

    TaskOutcome<bool> newer;
    // Starting the load is enough to outdate the reveal. Its listing is still unanswered when the
    // reveal ends with false, so the list stays at a, from the reveal's own reload.
    auto loading = collect(model->load(), newer);
    keyAnswers[1].finish(true);
    ASSERT_TRUE(pumpUntil([&] { return revealed.done; }));
    EXPECT_EQ(revealed.value, false);
    EXPECT_EQ(ids(model->libraryAssets()), QStringList{u"a"_qs});

    service.answerLast({libraryAsset(u"b"_qs)});
    // The third question is the newer load's, after one for the reveal's reload and one for x.
    ASSERT_TRUE(pumpUntil([&] { return keyAnswers.size() == 3; }));
    keyAnswers[2].finish(true);
    ASSERT_TRUE(pumpUntil([&] { return newer.done; }));
    EXPECT_EQ(ids(model->libraryAssets()), QStringList{u"b"_qs});
}

TEST_F(AssetLibraryRevealTest, ANewBootstrapWhileTheRevealWaitsStopsIt)
{
    model->setSearchText(u"alpha"_qs);
    auto running = collect(model->reveal(u"b"_qs), revealed);
    // The number changes while the fetch is pending, so the reveal finds a different bootstrap
    // when it resumes. It ends before clearing the search, selecting b or showing an error.
    bootstrap = 2;
    fetches.first().reply.finish(libraryAsset(u"b"_qs));
    ASSERT_TRUE(pumpUntil([&] { return revealed.done; }));
    EXPECT_EQ(revealed.value, false);
    EXPECT_EQ(model->selectedAssetId(), std::nullopt);
    EXPECT_EQ(model->searchText(), u"alpha"_qs);
    EXPECT_EQ(model->actionErrorMessage(), std::nullopt);
}
