// The lists the grid and the table show: proposed assets first in both,
// under the same two titles, and the table's cells and column sorts.

#include "tests/viewmodels/assets/AssetLibraryFixture.h"

#include "tests/support/FakeClock.h"
#include "viewmodels/assets/AssetLibraryListing.h"
#include "viewmodels/assets/AssetLibraryMenuContent.h"
#include "viewmodels/assets/AssetLibraryTableModel.h"
#include "viewmodels/assets/AssetRelativeDate.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds small sets of assets, loads them through the fixture into the view model, and compares
// the sections, ids and cell texts that come out. A test first loads, then takes a listing from
// the model, and where it needs the table, hands one list of assets to a table model built on that
// same view model. The later tests need no loaded library: they call the column list, the
// header-click rule, the age text and the menu content directly with plain values.
Asset listingAsset(const QString &id, AssetStatus status, std::optional<int> hoursAgo)
{
    // The id is passed a second time as the title, so a title cell can be checked against the id
    // that the test chose.
    Asset asset = libraryAsset(id, id, status);
    // Ages count back from one fixed instant, so the order never depends on the day the test runs:
    // 50 hours ago is 8 March 2026, 10:00 UTC. A larger number is an older asset, and no number
    // leaves the asset undated.
    if (hoursAgo)
        asset.updatedAt = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC).addSecs(-qint64(*hoursAgo) * 3600);
    return asset;
}

// Keeps the order of the list, so one comparison checks both which assets are there and how they
// are sorted.
QStringList listingIds(const QList<Asset> &assets)
{
    QStringList ids;
    for (const Asset &asset : assets)
        ids.append(asset.id);
    return ids;
}

} // namespace

class AssetLibraryListingTest : public AssetLibraryTest
{
protected:
    // Reads the model afresh on each call. After a load or a change of sort, a test must call it
    // again, since sections taken earlier keep the old order.
    AssetLibraryListing listing() const { return AssetLibraryListing::of(*model); }
};

TEST_F(AssetLibraryListingTest, GridSectionsTitleTheProposedOnesOnlyBesideTheOthers)
{
    // A draft and an approved asset share the one remaining group. With no proposals above it, a
    // heading would set it apart from nothing, so the title is absent rather than empty.
    ASSERT_TRUE(
        loadWith({listingAsset(u"d1"_qs, AssetStatus::draft, 1), listingAsset(u"a1"_qs, AssetStatus::approved, 2)}));
    QList<AssetLibrarySection> sections = listing().sections();
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections.first().title, std::nullopt);

    // Proposals on their own still get their heading, and its count is the size of the group: two
    // assets, so "2" after the dot.
    ASSERT_TRUE(
        loadWith({listingAsset(u"p1"_qs, AssetStatus::proposed, 1), listingAsset(u"p2"_qs, AssetStatus::proposed, 2)}));
    sections = listing().sections();
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections.first().title, u"Needs review \u00b7 2"_qs);

    ASSERT_TRUE(loadWith({}));
    // An empty library gives no sections at all, not an untitled section with no rows.
    EXPECT_TRUE(listing().sections().isEmpty());
}

TEST_F(AssetLibraryListingTest, ProposedAssetsComeFirstInEitherLayoutWhateverTheSort)
{
    // The groups are mixed in the input, and p-old at 40 hours is older than a-new at 2 hours. By
    // date alone a-new would come before p-old, so this data shows that the grouping outranks the
    // sort.
    ASSERT_TRUE(loadWith({listingAsset(u"d-old"_qs, AssetStatus::draft, 50),
        listingAsset(u"p-new"_qs, AssetStatus::proposed, 1), listingAsset(u"a-new"_qs, AssetStatus::approved, 2),
        listingAsset(u"p-old"_qs, AssetStatus::proposed, 40),
        listingAsset(u"p-undated"_qs, AssetStatus::proposed, std::nullopt)}));

    // Newest first: an undated asset sorts lowest, so last in its group.
    const QList<AssetLibrarySection> sections = listing().sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections.at(0).title, u"Needs review \u00b7 3"_qs);
    EXPECT_EQ(listingIds(sections.at(0).assets), (QStringList{u"p-new"_qs, u"p-old"_qs, u"p-undated"_qs}));
    EXPECT_EQ(sections.at(1).title, u"Everything else"_qs);
    EXPECT_EQ(listingIds(sections.at(1).assets), (QStringList{u"a-new"_qs, u"d-old"_qs}));

    // Turning the direction reverses the order inside the two groups but leaves the groups in
    // place. The undated proposal moves from last to first, because it still counts as the lowest
    // date.
    model->chooseSortDirection(SortDirection::ascending);
    const QList<AssetLibrarySection> ascending = listing().sections();
    ASSERT_EQ(ascending.size(), 2);
    EXPECT_EQ(listingIds(ascending.at(0).assets), (QStringList{u"p-undated"_qs, u"p-old"_qs, u"p-new"_qs}));
    EXPECT_EQ(listingIds(ascending.at(1).assets), (QStringList{u"d-old"_qs, u"a-new"_qs}));
    FakeClock clock;
    AssetLibraryTableModel table(*model, clock);
    // The table gets the first section alone, so its row numbers count within that section:
    // p-undated is row 0 and p-old row 1. An id from the other section has no row, and the answer
    // is an empty optional.
    table.setAssets(ascending.at(0).assets);
    EXPECT_TRUE(table.flags(table.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(table.rowOf(u"p-old"_qs), 1);
    EXPECT_EQ(table.rowOf(u"d-old"_qs), std::nullopt) << "another section's";
}

TEST_F(AssetLibraryListingTest, ALockedProposalSortsAndGroupsByItsRealStatus)
{
    // Unknown custody with no key at hand is what makes this proposal unreadable. The availability
    // check after the load proves that setup before the remaining expectations rely on it.
    Asset locked = listingAsset(u"locked"_qs, AssetStatus::proposed, 5);
    locked.setCustody(AssetCustody::unknown);
    keyAtHand = false;
    ASSERT_TRUE(loadWith({listingAsset(u"d"_qs, AssetStatus::draft, 1), locked}));
    ASSERT_FALSE(model->availability(locked).isReadable());

    model->chooseSortField(AssetSortField::status);
    // Although its content can't be read, the asset keeps its place among the proposals when
    // sorting by status. The draft beside it stays out of that group.
    EXPECT_EQ(listingIds(listing().needsReview), QStringList{u"locked"_qs});

    FakeClock clock;
    AssetLibraryTableModel table(*model, clock);
    table.setAssets(listing().sections().first().assets);
    // A missing row becomes -1 and fails the next expectation, where reading an empty optional
    // directly would be undefined.
    const int row = table.rowOf(u"locked"_qs).value_or(-1);
    EXPECT_EQ(row, 0) << "first in its section";
    const QModelIndex status = table.index(row, AssetLibraryTableModel::statusColumn);
    // Grouping and display part ways here: the asset is grouped as a proposal, but its status cell
    // reads "Locked" and loses the emphasis that a readable proposal has.
    EXPECT_EQ(status.data().toString(), u"Locked"_qs);
    EXPECT_FALSE(status.data(AssetLibraryTableModel::isEmphasisedRole).toBool())
        << "a locked proposal is not emphasised";
    EXPECT_TRUE(table.index(row, 0).data(AssetLibraryTableModel::isLockedRole).toBool());
}

TEST_F(AssetLibraryListingTest, TheTableCellsShowTheirFieldsAndADashForNoDate)
{
    Asset asset = listingAsset(u"p"_qs, AssetStatus::proposed, std::nullopt);
    // The raw type is an identifier with an underscore. The cell is expected to show it as
    // separate, capitalised words.
    asset.type = AssetType{u"design_mockup"_qs};
    asset.createdByName = u"Ada"_qs;
    ASSERT_TRUE(loadWith({asset}));
    FakeClock clock;
    AssetLibraryTableModel table(*model, clock);
    // The asset is the sole one loaded and is a proposal, so the first section exists and holds
    // exactly it.
    table.setAssets(listing().sections().first().assets);
    ASSERT_EQ(table.rowCount(), 1);
    QStringList cells;
    // Walks the columns the model reports instead of a fixed five, so an added or dropped column
    // changes the length of the list and fails the comparison.
    for (int column = 0; column < table.columnCount(); ++column)
        cells.append(table.index(0, column).data().toString());
    EXPECT_EQ(cells, (QStringList{u"p"_qs, u"Design Mockup"_qs, u"Ada"_qs, u"Proposed"_qs, u"\u2014"_qs}));
    EXPECT_TRUE(
        table.index(0, AssetLibraryTableModel::statusColumn).data(AssetLibraryTableModel::isEmphasisedRole).toBool());
    EXPECT_EQ(table.index(0, 0).data(AssetLibraryTableModel::assetIdRole).toString(), u"p"_qs);
}

TEST_F(AssetLibraryListingTest, OnlyAReadableProposalsStatusIsEmphasised)
{
    // The label does double duty: it names the asset and is the text expected in its status cell.
    const struct
    {
        AssetStatus status;
        const char *label;
        bool emphasised;
    } cases[] = {
        {AssetStatus::draft, "Draft", false},
        {AssetStatus::proposed, "Proposed", true},
        {AssetStatus::approved, "Approved", false},
        {AssetStatus::superseded, "Superseded", false},
        {AssetStatus::archived, "Archived", false},
        {AssetStatus::failed, "Failed", false},
        {AssetStatus::unknown, "Unknown", false},
    };
    QList<Asset> assets;
    for (const auto &c : cases)
        assets.append(listingAsset(QString::fromLatin1(c.label), c.status, 1));
    ASSERT_TRUE(loadWith(assets));
    FakeClock clock;
    AssetLibraryTableModel table(*model, clock);
    // The assets go to the table directly, not by way of the listing, which would move the
    // proposal to the front. This keeps row and case aligned: row 1 is "Proposed", the second
    // case.
    table.setAssets(assets);
    for (int row = 0; row < table.rowCount(); ++row) {
        const QModelIndex status = table.index(row, AssetLibraryTableModel::statusColumn);
        EXPECT_EQ(status.data().toString(), QString::fromLatin1(cases[row].label));
        EXPECT_EQ(status.data(AssetLibraryTableModel::isEmphasisedRole).toBool(), cases[row].emphasised)
            << cases[row].label;
    }
}

TEST(AssetLibraryTableModel, ColumnsSortByTheirFieldsAndOnlyUpdatedStartsReversed)
{
    // The expected first direction is written as a Qt sort order and translated to the library's
    // own direction when compared.
    struct ColumnCase
    {
        QString title;
        int minimum;
        int ideal;
        AssetSortField field;
        Qt::SortOrder initial;
    };
    const QList<ColumnCase> cases{
        {u"Asset"_qs, 180, 280, AssetSortField::title, Qt::AscendingOrder},
        {u"Type"_qs, 90, 120, AssetSortField::type, Qt::AscendingOrder},
        {u"Made by"_qs, 80, 110, AssetSortField::creator, Qt::AscendingOrder},
        {u"Status"_qs, 70, 90, AssetSortField::status, Qt::AscendingOrder},
        {u"Updated"_qs, 60, 80, AssetSortField::updated, Qt::DescendingOrder},
    };
    const auto &columns = AssetLibraryTableModel::columns();
    // The sizes must agree before the loop, which indexes the columns by the position of the case.
    ASSERT_EQ(int(columns.size()), cases.size());
    for (int column = 0; column < cases.size(); ++column) {
        const ColumnCase &each = cases.at(column);
        EXPECT_EQ(columns[column].title, each.title);
        EXPECT_EQ(columns[column].minimumWidth, each.minimum);
        EXPECT_EQ(columns[column].idealWidth, each.ideal);
        EXPECT_EQ(columns[column].field, each.field);
        EXPECT_EQ(columns[column].initialDirection,
            each.initial == Qt::AscendingOrder ? SortDirection::ascending : SortDirection::descending);
        // The lookup by field must undo the column list. The creator field, for example, stands
        // third and so must give column 2.
        EXPECT_EQ(AssetLibraryTableModel::columnOf(each.field), column);
    }
}

// The rule returns a new order, front entry first, and the test feeds the first result into the
// second click. Clicking Type on an order of Updated gives Type, then Updated, so the earlier
// choice still breaks ties.
TEST(AssetLibraryTableModel, AHeaderClickPutsItsComparatorFirstAndKeepsTheOthersBehind)
{
    const QList<AssetSortDescriptor> start{{AssetSortField::updated, SortDirection::descending}};
    const QList<AssetSortDescriptor> byType =
        AssetLibraryTableModel::sortOrderAfterHeaderClick(start, {AssetSortField::type, SortDirection::ascending});
    EXPECT_EQ(byType,
        (QList<AssetSortDescriptor>{{AssetSortField::type, SortDirection::ascending},
            {AssetSortField::updated, SortDirection::descending}}));
    // A second click on the same column flips it without a duplicate behind.
    EXPECT_EQ(
        AssetLibraryTableModel::sortOrderAfterHeaderClick(byType, {AssetSortField::type, SortDirection::descending}),
        (QList<AssetSortDescriptor>{{AssetSortField::type, SortDirection::descending},
            {AssetSortField::updated, SortDirection::descending}}));
}

// Header clicks can build up several comparators, while a choice in the menu leaves one. The field
// and direction that the menu shows are those of the front comparator, or the default if there is
// none.
TEST_F(AssetLibraryListingTest, TheSortMenuDropsWhatHeaderClicksLeftBehind)
{
    EXPECT_EQ(assetSortMenuTitle(model->sortField()), u"Updated"_qs);
    EXPECT_EQ(assetSortOrderTitle(model->sortField(), model->sortDirection()), u"Newest First"_qs);
    model->setSortOrder({});
    EXPECT_EQ(model->sortField(), AssetSortField::updated) << "no comparator reads as updated, newest first";
    EXPECT_EQ(model->sortDirection(), SortDirection::descending);
    // With an empty order there is no comparator to turn round, so choosing a direction writes out
    // the default field with that direction.
    model->chooseSortDirection(SortDirection::ascending);
    EXPECT_EQ(model->sortOrder(), (QList<AssetSortDescriptor>{{AssetSortField::updated, SortDirection::ascending}}));

    model->setSortOrder(
        {{AssetSortField::title, SortDirection::ascending}, {AssetSortField::status, SortDirection::descending}});
    // The direction chosen first survives the change of field: type ends up descending, although
    // its column would start ascending. The status comparator that stood second is gone.
    model->chooseSortDirection(SortDirection::descending);
    model->chooseSortField(AssetSortField::type);
    EXPECT_EQ(model->sortOrder(), (QList<AssetSortDescriptor>{{AssetSortField::type, SortDirection::descending}}));
    // The wording depends on the field as well as the direction: descending reads "Newest First"
    // for dates but "Z to A" for types.
    EXPECT_EQ(assetSortOrderTitle(AssetSortField::type, SortDirection::ascending), u"A to Z"_qs);
    EXPECT_EQ(assetSortOrderTitle(AssetSortField::type, SortDirection::descending), u"Z to A"_qs);
}

TEST(AssetRelativeDate, AgesReadByTheLocalCalendar)
{
    // Local times, so the calendar days hold in whatever zone the test runs.
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 30));
    struct AgeCase
    {
        std::optional<QDateTime> date;
        QString text;
    };
    // Minutes and hours round down: 125 seconds is 2m, and 3 hours 59 seconds is 3h. From the day
    // before, the calendar decides: 23:50 on the 9th is under 16 hours back yet reads "Yesterday".
    // Four days back is still counted, while seven days back, or a time in the future, becomes a
    // date. Those two expectations use the date helper itself, so they check which form is chosen,
    // not its wording.
    const QList<AgeCase> cases{
        {std::nullopt, u"\u2014"_qs},
        {now.addSecs(-20), u"Just now"_qs},
        {now.addSecs(-125), u"2m ago"_qs},
        {now.addSecs(-3 * 3600 - 59), u"3h ago"_qs},
        {QDateTime(QDate(2026, 3, 9), QTime(23, 50)), u"Yesterday"_qs},
        {QDateTime(QDate(2026, 3, 6), QTime(9, 0)), u"4 days"_qs},
        {QDateTime(QDate(2026, 3, 3), QTime(9, 0)), assetShortDateText(QDate(2026, 3, 3))},
        {now.addSecs(60), assetShortDateText(QDate(2026, 3, 10))},
    };
    for (const AgeCase &each : cases)
        EXPECT_EQ(assetRelativeDateText(each.date, now), each.text) << each.text.toStdString();
}

TEST(AssetLibraryMenuContent, LibraryActionsFollowTheMenusOrderAndSendToNeedsSomethingToShow)
{
    using K = AssetAction::Kind;
    // The input has archive before download and copy reference, and the result puts it last, so
    // the menu's own order wins. Approve and create handoff are not library actions and drop out.
    const AssetLibraryMenuContent archiveFirst = AssetLibraryMenuContent::of(
        {AssetAction::of(K::approve), AssetAction::of(K::archive), AssetAction::of(K::download),
            AssetAction::of(K::copyReference), AssetAction::of(K::createHandoff)},
        {});
    EXPECT_FALSE(archiveFirst.hasSendTo());
    EXPECT_EQ(archiveFirst.libraryActions,
        (QList<AssetAction>{AssetAction::of(K::copyReference), AssetAction::of(K::download),
            AssetAction::of(K::archive)}));

    // One send destination is enough for the submenu. Propose does not count as a library action,
    // so that list stays empty.
    const AssetLibraryMenuContent sendOnly = AssetLibraryMenuContent::of(
        {AssetAction::sendTo(AssetSendDestination::agent), AssetAction::of(K::propose)}, {});
    EXPECT_TRUE(sendOnly.hasSendTo());
    EXPECT_TRUE(sendOnly.libraryActions.isEmpty());

    // An app that can't be used still earns the submenu, since there is a reason to show for it.
    const AssetLibraryMenuContent unavailableOnly =
        AssetLibraryMenuContent::of({}, {AssetUnavailableApp{AssetSendDestination::notion, u"Not connected"_qs}});
    EXPECT_TRUE(unavailableOnly.hasSendTo());
    EXPECT_TRUE(AssetLibraryMenuContent::of({AssetAction::of(K::unarchive)}, {}).isEmpty());
}
