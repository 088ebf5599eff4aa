// What the library says below and over its list: the filter summary, the
// failure lines, the status line's two forms and the empty state.

#include "tests/viewmodels/assets/AssetLibraryFixture.h"

#include "api/client/APIError.h"
#include "viewmodels/assets/AssetLibraryListing.h"
#include "viewmodels/assets/AssetLibraryNotices.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Checks the texts and states that tell a user why the list looks as it does. The first tests pass
// plain values to the functions that build the texts; the later ones load the model, change its
// filters or search, and read the status line and empty state again. Those two are computed from
// the model's current state at each call, so a test can compare them before and after a step. The
// note below is spelled out in full so that a change of its wording fails here.
const QString libraryNoticesDeviceNote = u"Search runs on this device. It reads titles, descriptions, file names, "
                                         u"and text files, and Quorell never sees what you search for."_qs;

// The type is held as raw text and wrapped only when a case has one. A summary of nothing means
// that no line is shown, which differs from an empty line.
struct FilterSummaryCase
{
    std::optional<QString> type;
    std::optional<AssetStatus> status;
    bool showsArchived;
    std::optional<QString> summary;
};

} // namespace

TEST(AssetLibraryNotices, TheFilterSummaryNamesTypeThenStatusAndArchivedOnlyWithoutAStatus)
{
    // A chosen status silences the archived wording: image, draft and archived shown gives
    // "Showing Image, Draft". Without a status the wording depends on the type: "archived too"
    // follows a type, and a full sentence stands alone.
    const QList<FilterSummaryCase> cases{
        {std::nullopt, std::nullopt, false, std::nullopt},
        {u"chart"_qs, AssetStatus::approved, false, u"Showing Chart, Approved"_qs},
        {u"deck"_qs, std::nullopt, true, u"Showing Deck, archived too"_qs},
        {std::nullopt, AssetStatus::archived, true, u"Showing Archived"_qs},
        {std::nullopt, std::nullopt, true, u"Showing archived assets too"_qs},
        {u"design_mockup"_qs, std::nullopt, false, u"Showing Design Mockup"_qs},
        {u"image"_qs, AssetStatus::draft, true, u"Showing Image, Draft"_qs},
    };
    for (const FilterSummaryCase &each : cases) {
        const std::optional<AssetType> type = each.type ? std::optional(AssetType{*each.type}) : std::nullopt;
        EXPECT_EQ(assetLibraryFilterSummary(type, each.status, each.showsArchived), each.summary)
            << each.type.value_or(u"-"_qs).toStdString() << " " << each.showsArchived;
    }
}

TEST(AssetLibraryNotices, TheMenuOffersEightTypesAndEveryStatusButUnknown)
{
    // The titles are compared as a list, so the order of the menu is fixed along with its entries.
    QStringList titles;
    for (const AssetType &type : assetLibraryFilterTypes())
        titles.append(assetTypeTitle(type));
    EXPECT_EQ(titles,
        (QStringList{u"Image"_qs, u"Design Mockup"_qs, u"Chart"_qs, u"Dataset"_qs, u"Implementation Brief"_qs,
            u"Social Creative"_qs, u"External Link"_qs, u"Deck"_qs}));
    // The size and the absence check work together: six entries would also fit a list that had
    // unknown in place of a real status.
    EXPECT_EQ(assetLibraryFilterStatuses().size(), 6);
    EXPECT_FALSE(assetLibraryFilterStatuses().contains(AssetStatus::unknown));
}

TEST(AssetLibraryNotices, MessagesComeInTheirOrderAndTheRefreshLineCarriesItsPrefix)
{
    // The first two messages pass through unchanged, and the refresh reason alone gets a lead-in.
    // Absent messages leave no blank entry, as the next two calls show.
    EXPECT_EQ(assetLibraryMessages(u"Couldn't archive."_qs, u"Couldn't preview Plan. Gone."_qs, u"Offline."_qs),
        (QStringList{u"Couldn't archive."_qs, u"Couldn't preview Plan. Gone."_qs,
            u"Couldn't refresh the assets. Offline."_qs}));
    EXPECT_EQ(assetLibraryMessages(std::nullopt, std::nullopt, u"Offline."_qs),
        QStringList{u"Couldn't refresh the assets. Offline."_qs});
    EXPECT_TRUE(assetLibraryMessages(std::nullopt, std::nullopt, std::nullopt).isEmpty());
}

TEST(AssetLibraryNotices, TheNoMatchDescriptionEndsWithTheCoverageWhileSearching)
{
    EXPECT_EQ(assetLibraryNoMatchDescription(std::nullopt), u"Nothing matches the search and filters."_qs);
    // Total and searched are equal, so the coverage reads "all 3". Without a coverage the
    // description stops after its first sentence.
    const AssetSearchCoverage coverage{.total = 3, .searched = 3};
    EXPECT_EQ(assetLibraryNoMatchDescription(coverage),
        u"Nothing matches the search and filters. Searched all 3 assets on this device."_qs);
}

class AssetLibraryNoticesTest : public AssetLibraryTest
{
protected:
    AssetLibraryStatusLine line(const std::optional<QString> &presenterError = std::nullopt) const
    {
        return assetLibraryStatusLine(*model, presenterError);
    }
    // The number of listed assets is taken from the listing at the moment of the call, so the
    // state reflects the filters and search in force.
    AssetLibraryEmptyState emptyState() const
    {
        return assetLibraryEmptyState(*model, AssetLibraryListing::of(*model).size());
    }
    // Starts a load, fails the newest listing request with a 500, and pumps until the load has
    // ended. The request must be pending before it can be failed, hence the order. A failed
    // assertion in here ends just this helper, not the test that called it.
    void failLoad()
    {
        TaskOutcome<bool> outcome;
        auto running = collect(model->load(), outcome);
        service.listings.last().reply.fail(std::make_exception_ptr(APIError(apierror::HTTPError{500, u"down"_qs})));
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    }
};

TEST_F(AssetLibraryNoticesTest, WithoutMessagesTheNoteStandsBesideTheSummary)
{
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs)}));
    EXPECT_EQ(line(), (AssetLibraryStatusLine{libraryNoticesDeviceNote, {}, std::nullopt}));

    // The filter is set without loading again, and the summary must follow it at once. The note
    // stays beside it.
    model->setTypeFilter(AssetType{u"chart"_qs});
    EXPECT_EQ(line(), (AssetLibraryStatusLine{libraryNoticesDeviceNote, {}, u"Showing Chart"_qs}));
}

TEST_F(AssetLibraryNoticesTest, AMessageHidesTheNoteAndSummaryButNotASearchsCoverage)
{
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs, u"Plan"_qs)}));
    // Without this filter there would be no summary to hide, and the check that it is absent would
    // prove nothing.
    model->setStatusFilter(AssetStatus::draft);
    const AssetLibraryStatusLine withFailure = line(u"Couldn't preview Plan. Gone."_qs);
    EXPECT_EQ(withFailure.messages, QStringList{u"Couldn't preview Plan. Gone."_qs});
    EXPECT_EQ(withFailure.searchNote, std::nullopt);
    EXPECT_EQ(withFailure.filterSummary, std::nullopt);

    // The same failure is passed again, so the search is the only difference. The note now
    // returns, holding the coverage instead of the general text.
    model->setSearchText(u"plan"_qs);
    const AssetLibraryStatusLine searching = line(u"Couldn't preview Plan. Gone."_qs);
    ASSERT_TRUE(searching.searchNote);
    EXPECT_EQ(*searching.searchNote, searchStatusText(*model->searchCoverage()));
    EXPECT_EQ(searching.filterSummary, std::nullopt);
    // Setting a search text can start reading files. Cancelling ends that work before the fixture
    // is taken down.
    model->cancelSearchReading();
}

TEST_F(AssetLibraryNoticesTest, ARefreshFailureWithAssetsListedIsALineOfTheStatusLine)
{
    // A successful load comes first so that assets are already listed when the second one fails.
    // They stay listed, so the failure becomes a message and not an empty state.
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs)}));
    failLoad();
    ASSERT_EQ(line().messages.size(), 1);
    EXPECT_TRUE(line().messages.first().startsWith(u"Couldn't refresh the assets. "_qs));
    EXPECT_EQ(emptyState(), AssetLibraryEmptyState::none);
}

TEST_F(AssetLibraryNoticesTest, TheEmptyStateWaitsForTheLoadAndTellsNoAssetsFromNoMatches)
{
    TaskOutcome<bool> outcome;
    auto running = collect(model->load(), outcome);
    // Nothing has answered the request yet, so an empty list can't be told from one still on its
    // way.
    EXPECT_EQ(emptyState(), AssetLibraryEmptyState::none) << "a first load is still running";
    service.answerLast({});
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(emptyState(), AssetLibraryEmptyState::noAssetsYet);

    // Show Archived alone is a filter: an empty result is no match.
    model->setShowsArchived(true);
    ASSERT_TRUE(loadWith({}));
    EXPECT_EQ(emptyState(), AssetLibraryEmptyState::noMatchingAssets);
    EXPECT_EQ(line().filterSummary, u"Showing archived assets too"_qs);

    // Clearing must reset the archived switch too. If it stayed on, the empty library would still
    // read as having no match.
    model->clearSearchAndFilters();
    model->setSearchText(u"   \n"_qs);
    EXPECT_EQ(emptyState(), AssetLibraryEmptyState::noAssetsYet) << "blanks are no search";
}

TEST_F(AssetLibraryNoticesTest, ASearchMatchingNothingIsNoMatchEvenWithAssetsListed)
{
    ASSERT_TRUE(loadWith({libraryAsset(u"a"_qs, u"Roadmap"_qs)}));
    // The library holds an asset, so "no assets yet" would be false. What counts is that nothing
    // is left to show after the filter and search.
    model->setTypeFilter(AssetType{u"chart"_qs});
    model->setSearchText(u"zebra"_qs);
    EXPECT_EQ(emptyState(), AssetLibraryEmptyState::noMatchingAssets);
    model->cancelSearchReading();
}
