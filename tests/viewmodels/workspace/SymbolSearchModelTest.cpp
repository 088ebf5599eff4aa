/*
 * Types queries into the symbol search and checks which names, title and no-match line it shows. A
 * query is trimmed first; a changed one starts a task that asks the catalogue in a later turn of
 * the event loop, then filters out names that cannot be drawn. Tests wait for that task before
 * they read new results.
 */
#include "viewmodels/workspace/SymbolSearchModel.h"

#include "tests/support/Async.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

const QStringList kSearchSuggestions{u8("house"), u8("leaf")};

// A catalogue that answers each query with names made of it, and draws all
// but names ending in ".fill"; every query asked is kept.
class SymbolSearchModelTest : public ::testing::Test
{
protected:
    // A query that is not in answers gets an empty list, which is how the no-match case arises.
    SymbolSearchModel model{{
        .search =
            [this](const QString &query) {
                asked.append(query);
                return answers.value(query);
            },
        .canDraw = [](const QString &name) { return !name.endsWith(u8(".fill")); },
    }};
    QMap<QString, QStringList> answers{
        {u8("cart"), {u8("cart"), u8("cart.fill"), u8("cart.badge.plus")}},
        {u8("car"), {u8("car"), u8("cart")}},
    };
    QStringList asked;
};

TEST_F(SymbolSearchModelTest, ABlankQueryShowsTheSuggestionsAndPaddingIsNoNewSearch)
{
    model.setQuery(u8("   "));
    EXPECT_FALSE(model.isSearching());
    EXPECT_EQ(model.sectionTitle(), u8("Suggested"));
    EXPECT_EQ(model.shownSymbols(kSearchSuggestions), kSearchSuggestions);
    EXPECT_TRUE(model.noMatchLine().isEmpty());

    model.setQuery(u8("  cart "));
    ASSERT_TRUE(test::pumpUntil([&] { return model.searchTask().isFinished(); }));
    EXPECT_EQ(asked, QStringList{u8("cart")});
    EXPECT_EQ(model.sectionTitle(), u8("Results"));
    EXPECT_EQ(model.shownSymbols(kSearchSuggestions), (QStringList{u8("cart"), u8("cart.badge.plus")}))
        << "names this system cannot draw are left out, in order";

    model.setQuery(u8("cart"));
    model.setQuery(u8("cart  "));
    // Gives a search wrongly started by the padding a turn to reach asked.
    test::pumpEvents();
    EXPECT_EQ(asked, QStringList{u8("cart")}) << "only the trimmed query counts";
}

TEST_F(SymbolSearchModelTest, ThePreviousResultsStayWhileANewQueryRunsAndAnOvertakenOneIsDropped)
{
    model.setQuery(u8("cart"));
    ASSERT_TRUE(test::pumpUntil([&] { return model.searchTask().isFinished(); }));
    model.setQuery(u8("car"));
    // No events have been pumped since the query changed, so these are still the results for
    // "cart".
    EXPECT_EQ(model.results(), (QStringList{u8("cart"), u8("cart.badge.plus")}));
    // Replaces "car" before its task had a turn, so the catalogue is not asked for it. "cart" is
    // asked again, although its results are still on show.
    model.setQuery(u8("cart"));
    ASSERT_TRUE(test::pumpUntil([&] { return model.searchTask().isFinished(); }));
    EXPECT_EQ(asked, (QStringList{u8("cart"), u8("cart")})) << "the overtaken query never ran";
    EXPECT_EQ(model.results(), (QStringList{u8("cart"), u8("cart.badge.plus")}));

    // Clearing the query empties the results at once, without a turn of the event loop.
    model.setQuery(QString());
    EXPECT_TRUE(model.results().isEmpty());
    EXPECT_EQ(model.shownSymbols(kSearchSuggestions), kSearchSuggestions);
}

TEST_F(SymbolSearchModelTest, NoMatchNamesTheTrimmedQueryAsTypedAndShowsUntilTheFirstAnswer)
{
    model.setQuery(u8(" XyZ "));
    // Only the outer spaces are dropped; the capitals stay as typed.
    EXPECT_EQ(model.noMatchLine(), u8("No symbols match “XyZ”.")) << "nothing yet while the first search runs";
    ASSERT_TRUE(test::pumpUntil([&] { return model.searchTask().isFinished(); }));
    EXPECT_EQ(model.noMatchLine(), u8("No symbols match “XyZ”."));
    EXPECT_EQ(model.sectionTitle(), u8("Results"));
}

} // namespace
} // namespace quorell
