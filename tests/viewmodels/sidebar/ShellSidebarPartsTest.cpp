// How the sidebar drives its search and its wyrle switcher: the search's
// filter reaches both lists, another wyrle closes it, the shell's request
// opens it once the sidebar shows, and the switcher hears of every input.

#include "viewmodels/sidebar/ShellSidebarModel.h"

#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

using test::navW1;
using test::navW2;
using test::sidebarIds;
using test::sidebarThread;
using test::sidebarWyrle;

class ShellSidebarPartsTest : public test::ShellSidebarFixture
{
protected:
    // Ids in shown order, so a comparison covers the sorting of the rows as well as the filtering.
    static QStringList rowIds(const QList<ShellSidebarThreadRow> &rows)
    {
        QStringList ids;
        for (const ShellSidebarThreadRow &row : rows)
            ids << row.thread->id;
        return ids;
    }
};

TEST_F(ShellSidebarPartsTest, TheSearchFiltersBothListsUntilAnotherWyrleClosesIt)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    home.setWyrleThreads({sidebarThread(QStringLiteral("a"), navW1, 2, QStringLiteral("Plan launch")),
        sidebarThread(QStringLiteral("b"), navW1, 1, QStringLiteral("Misc"))});
    sidebar.setArchivedThreads({sidebarThread(QStringLiteral("c"), navW1, 1, QStringLiteral("Old plan"), true),
        sidebarThread(QStringLiteral("d"), navW1, 3, QStringLiteral("Notes"), true)});
    ShellSidebarSearch &search = sidebar.search();

    // Open without terms: nothing is filtered yet.
    search.toggleSearch();
    EXPECT_FALSE(sidebar.hasThreadSearchFilter());
    EXPECT_EQ(rowIds(sidebar.threadRows()), test::lines({"a", "b"}));

    // Matching ignores case: "plan" finds "Plan launch" among the active threads and "Old plan"
    // among the archived ones, while "Misc" and "Notes" drop out.
    search.setSearchText(QStringLiteral("plan"));
    EXPECT_EQ(rowIds(sidebar.threadRows()), test::lines({"a"}));
    EXPECT_EQ(sidebarIds(sidebar.archivedRows()), test::lines({"c"}));
    EXPECT_TRUE(sidebar.isArchivedExpanded());

    // A thread arriving while searching passes the same filter.
    home.setWyrleThreads({sidebarThread(QStringLiteral("a"), navW1, 2, QStringLiteral("Plan launch")),
        sidebarThread(QStringLiteral("b"), navW1, 1, QStringLiteral("Misc")),
        sidebarThread(QStringLiteral("e"), navW1, 4, QStringLiteral("Launch plan"))});
    // Thread e is dated 10:04 and a 10:02, so the newcomer sorts first; b is still filtered out.
    EXPECT_EQ(rowIds(sidebar.threadRows()), test::lines({"e", "a"}));

    // The search closes during the selection itself, as the checks follow without running the
    // loop. Its text is emptied too, so the old terms do not filter the next wyrle's threads.
    navigator->selectWyrle(navW2);
    EXPECT_FALSE(search.isSearching());
    EXPECT_TRUE(search.searchText().isEmpty());
    EXPECT_FALSE(sidebar.hasThreadSearchFilter());
    EXPECT_FALSE(sidebar.isArchivedExpanded());
}

// A keystroke tells the field's text and then the summary search's restart;
// the rows are filtered again only when what they read changed.
TEST_F(ShellSidebarPartsTest, AKeystrokeFiltersTheRowsOnce)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    // The titles part at the fourth letter: "pla" fits both, "plan" fits "Plan launch" but not
    // "Plain notes".
    home.setWyrleThreads({sidebarThread(QStringLiteral("a"), navW1, 2, QStringLiteral("Plan launch")),
        sidebarThread(QStringLiteral("b"), navW1, 1, QStringLiteral("Plain notes"))});
    ShellSidebarSearch &search = sidebar.search();
    search.toggleSearch();
    // Counts the filter changes made during one step. Other fields may change along with it and
    // are left out of the count.
    const auto filterChanges = [&sidebar](const std::function<void()> &step) {
        int changes = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&sidebar, &ShellSidebarModel::changed, [&changes](ShellSidebarModel::Field field) {
                if (field == ShellSidebarModel::Field::searchFilter)
                    ++changes;
            });
        step();
        // The connection refers to the local counter, so it has to be cut before this lambda
        // returns.
        QObject::disconnect(counting);
        return changes;
    };

    EXPECT_EQ(filterChanges([&] { search.setSearchText(QStringLiteral("pla")); }), 1);
    EXPECT_EQ(rowIds(sidebar.threadRows()), test::lines({"a", "b"}));
    EXPECT_EQ(filterChanges([&] { search.setSearchText(QStringLiteral("plan")); }), 1);
    EXPECT_EQ(rowIds(sidebar.threadRows()), test::lines({"a"}));
    // The text differs by a trailing space but yields the same terms, so the rows must not be
    // filtered again.
    EXPECT_EQ(filterChanges([&] { search.setSearchText(QStringLiteral("plan ")); }), 0)
        << "the same terms filter the same rows";
    // Closing removes the filter in a single change, and both threads are back.
    EXPECT_EQ(filterChanges([&] { search.closeThreadSearch(); }), 1);
    EXPECT_EQ(rowIds(sidebar.threadRows()), test::lines({"a", "b"}));
}

TEST_F(ShellSidebarPartsTest, TheShellsSearchRequestOpensTheFieldOnceTheSidebarShows)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    ShellSidebarSearch &search = sidebar.search();

    // Asked before the first showing: kept until then.
    home.setSidebarSearchRequested(true);
    EXPECT_FALSE(search.isSearching());
    // Showing the sidebar takes up the waiting request: the field opens with focus and the flag in
    // the home state is cleared, so the same request cannot open it twice.
    sidebar.shown();
    EXPECT_TRUE(search.isSearching());
    EXPECT_TRUE(search.isSearchFocused());
    EXPECT_FALSE(home.sidebarSearchRequested());

    // Closed first, so that the open field below can only come from the new request. The sidebar
    // has been shown already, so this request is met at once.
    search.closeThreadSearch();
    home.setSidebarSearchRequested(true);
    EXPECT_TRUE(search.isSearching());
    EXPECT_FALSE(home.sidebarSearchRequested());
}

TEST_F(ShellSidebarPartsTest, TheSwitcherReadsTheSidebarsWyrlesAndHearsOfEveryChange)
{
    navigator->selectWyrle(navW1);
    // No wyrles at first, although navW1 is already selected: the header finds the current wyrle
    // by looking up the selected id in the sidebar's list, and shows none when it is missing.
    ShellSidebarModel &sidebar = makeModel({});
    WyrleSwitcher &switcher = sidebar.switcher();
    EXPECT_FALSE(switcher.header().currentWyrle);

    QSignalSpy told(&switcher, &WyrleSwitcher::changed);
    // Reading also empties the spy, so each check covers just the step before it.
    const auto heard = [&] {
        const bool any = told.contains(QVariantList{QVariant::fromValue(WyrleSwitcher::Field::inputs)});
        told.clear();
        return any;
    };
    sidebar.setWyrles({sidebarWyrle(navW1), sidebarWyrle(navW2)});
    EXPECT_TRUE(heard());
    // Fatal on failure, because the next line dereferences the value.
    ASSERT_TRUE(switcher.header().currentWyrle);
    EXPECT_EQ(switcher.header().currentWyrle->id, navW1);

    // From here on the changes do not touch the wyrles themselves; the switcher is told all the
    // same, since the sidebar passes on its own inputs and those of the home state.
    sidebar.rowInputsChanged();
    EXPECT_TRUE(heard());
    home.setWyrlesLoadFailed(true);
    EXPECT_TRUE(heard());
    sidebar.setArchivedThreads({sidebarThread(QStringLiteral("c"), navW1, 1, std::nullopt, true)});
    EXPECT_TRUE(heard());
}

} // namespace
} // namespace quorell
