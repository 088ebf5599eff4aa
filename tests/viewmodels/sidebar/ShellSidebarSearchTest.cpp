/*
 * Drives the sidebar's thread search through its public calls and checks what the lists show.
 * Typed text filters titles at once, while the same text goes to a fake backend only after
 * afterPause(); reply() then delivers the summary hits that join the title matches. The tests
 * change shared fixture state directly, such as the thread lists, the selected wyrle and the
 * loaded markers, and call threadListsChanged() or type again so that the search looks at it anew.
 * Closing must drop the filter, the excerpts and answers that are still on their way.
 */
#include "tests/viewmodels/sidebar/ShellSidebarSearchFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::searchHit;
using test::sidebarThread;

class ShellSidebarSearchTest : public test::ShellSidebarSearchFixture
{
protected:
    void SetUp() override
    {
        ShellSidebarSearchFixture::SetUp();
        // Each title covers one way of matching: an accent, full-width letters, plain words, and
        // no title at all. Only "plans" occurs in both the active and the archived list.
        activeThreads = {sidebarThread(QStringLiteral("cafe"), QStringLiteral("Café plans")),
            sidebarThread(QStringLiteral("wide"), QStringLiteral("ＣＡＦＥ menu")),
            sidebarThread(QStringLiteral("budget"), QStringLiteral("Budget review")),
            sidebarThread(QStringLiteral("untitled"), std::nullopt)};
        archivedThreads = {sidebarThread(QStringLiteral("old"), QStringLiteral("Old plans for the review"))};
    }

    // toggleSearch() also closes an open field, so this may be called only while the search is
    // closed.
    void openAndType(const QString &text)
    {
        search->toggleSearch();
        search->setSearchText(text);
    }
};

TEST_F(ShellSidebarSearchTest, TitlesFilterAtOnceAndSummaryHitsJoinWithExcerpts)
{
    openAndType(QStringLiteral("cafe"));
    EXPECT_EQ(shownIds(activeThreads), (QStringList{QStringLiteral("cafe"), QStringLiteral("wide")}))
        << "case, accents and width are ignored before the server answers";
    // The phase is already searching during the typing pause, before a request exists; otherwise
    // the wait would look like a finished search without hits.
    EXPECT_EQ(search->summarySearch().phase(), ThreadSearchPhase::searching());

    afterPause();
    ASSERT_EQ(backend.calls.size(), 1);
    EXPECT_EQ(backend.calls[0].text, QStringLiteral("cafe"));
    EXPECT_EQ(backend.calls[0].wyrleId, QStringLiteral("w1"));
    EXPECT_TRUE(backend.calls[0].includeArchived);
    // The title "Budget review" does not contain "cafe", so this thread can join the list only
    // through its summary hit.
    reply({searchHit(QStringLiteral("budget"), QStringLiteral("lunch at the CAFE"))});

    EXPECT_EQ(shownIds(activeThreads),
        (QStringList{QStringLiteral("cafe"), QStringLiteral("wide"), QStringLiteral("budget")}));
    const std::optional<HighlightedText> excerpt = search->excerpt(QStringLiteral("budget"));
    ASSERT_TRUE(excerpt);
    EXPECT_EQ(excerpt->text, QStringLiteral("lunch at the CAFE"));
    // Start and length: "lunch at the " takes 13 characters, so the 4 letters of "CAFE" begin at
    // index 13. The lower-case term still marks the upper-case text.
    EXPECT_EQ(excerpt->strongRanges, (QList<TextRange>{{13, 4}}));
    EXPECT_FALSE(search->excerpt(QStringLiteral("cafe"))) << "a title match has no excerpt";
    EXPECT_FALSE(search->noThreadsMatch());

    // The one-shot action is logged by the toggle only.
    const QList<test::RecordingAnalyticsClient::Event> intents = analyticsClient.named(QStringLiteral("action_intent"));
    ASSERT_EQ(intents.size(), 1);
    EXPECT_EQ(intents[0][QStringLiteral("entry_point")].toPlainText(), QStringLiteral("sidebar"));
}

TEST_F(ShellSidebarSearchTest, TermsOfTheFieldDecideTheTitleMatch)
{
    struct Case
    {
        const char *typed;
        QStringList shown; // empty: every thread, no filter
        // Tells the two empty lists apart: with true, an empty list means that no thread matches;
        // with false, no filter may exist and the list is not compared.
        bool filters;
    };
    // Loose words match in any order, so "review budget" finds "Budget review"; in quotes they
    // must occur as typed, so the same words find nothing. A thread without a title is found by
    // "untitled".
    const Case cases[] = {
        {"review budget", {QStringLiteral("budget")}, true},
        {"\"review budget\"", {}, true},
        {"\"budget review\"", {QStringLiteral("budget")}, true},
        {"untitled", {QStringLiteral("untitled")}, true},
        {"   ", {}, false},
    };
    // Opened once, outside the loop, because a second toggle would close the field. Each case then
    // replaces the text of the one before.
    search->toggleSearch();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        search->setSearchText(QString::fromUtf8(c.typed));
        EXPECT_EQ(search->threadSearchFilter().has_value(), c.filters);
        if (c.filters) {
            EXPECT_EQ(shownIds(activeThreads), c.shown);
        }
    }
    EXPECT_TRUE(search->isSearching()) << "blanks keep the field open";
    // The last case is blank, so the search that the earlier cases were waiting to send is dropped
    // and the phase falls back to idle.
    EXPECT_EQ(search->summarySearch().phase(), ThreadSearchPhase::idle());
    afterPause();
    EXPECT_TRUE(backend.calls.isEmpty()) << "each keystroke cancelled the previous pause";
}

TEST_F(ShellSidebarSearchTest, ARenamedThreadIsMatchedByItsNewTitle)
{
    openAndType(QStringLiteral("plans"));
    EXPECT_EQ(shownIds(activeThreads), QStringList{QStringLiteral("cafe")});

    // Changed in place, without threadListsChanged(): the next keystroke alone has to pick up the
    // new title.
    activeThreads[0].title = QStringLiteral("Lunch menu");
    // "plan" is part of the old title "Café plans", so a match here would mean that the old title
    // was still being used.
    search->setSearchText(QStringLiteral("plan"));
    EXPECT_EQ(shownIds(activeThreads), QStringList()) << "the old title's fold is not kept";
    search->setSearchText(QStringLiteral("menu"));
    EXPECT_EQ(shownIds(activeThreads), (QStringList{QStringLiteral("cafe"), QStringLiteral("wide")}));
}

TEST_F(ShellSidebarSearchTest, TooLongTextStillFiltersTitles)
{
    // 7 + 200 = 207 characters. The space put at index 100 splits the x's into two terms, so the
    // text holds three terms and no title has them all.
    openAndType(QStringLiteral("budget ") + QString(200, u'x').replace(100, 1, u' '));
    afterPause();
    EXPECT_EQ(search->summarySearch().phase(), ThreadSearchPhase::tooLong());
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_TRUE(shownIds(activeThreads).isEmpty());
    EXPECT_TRUE(search->noThreadsMatch()) << "too long has settled";

    // 7 + 193 = 200 characters. "Budget review" has the first term but not the run of x's, so one
    // matching term is not enough.
    search->setSearchText(QStringLiteral("budget ") + QString(193, u'x'));
    EXPECT_EQ(shownIds(activeThreads), QStringList()) << "every term must occur";
    search->setSearchText(QStringLiteral("Budget"));
    EXPECT_EQ(shownIds(activeThreads), QStringList{QStringLiteral("budget")});
}

// "No threads match." needs a filter, a model caught up with the field and
// settled, both of the wyrle's lists loaded, and nothing shown anywhere.
TEST_F(ShellSidebarSearchTest, NoThreadsMatchOnlyOnceEverythingHasSettled)
{
    openAndType(QStringLiteral("zebra"));
    EXPECT_FALSE(search->noThreadsMatch()) << "still searching";
    afterPause();
    EXPECT_FALSE(search->noThreadsMatch()) << "the request runs";

    // Set before the reply, so that the search settles while the loaded list still belongs to a
    // wyrle other than the selected w1.
    loadedThreadsWyrleId = QStringLiteral("w0");
    reply({});
    EXPECT_FALSE(search->noThreadsMatch()) << "the thread list of another wyrle";
    loadedThreadsWyrleId = QStringLiteral("w1");
    // Only one condition is broken at a time: the thread list fits again, and now the end of the
    // archived load is missing.
    archivedLoadEndedWyrleId = std::nullopt;
    search->threadListsChanged();
    EXPECT_FALSE(search->noThreadsMatch()) << "the archived load has not ended";
    archivedThreads.append(sidebarThread(QStringLiteral("z"), QStringLiteral("Zebra crossing")));
    archivedLoadEndedWyrleId = QStringLiteral("w1");
    search->threadListsChanged();
    EXPECT_FALSE(search->noThreadsMatch()) << "an archived thread matches";
    EXPECT_EQ(noMatchAnnouncements(), 0);

    archivedThreads.removeLast();
    search->threadListsChanged();
    EXPECT_TRUE(search->noThreadsMatch());
    // Nothing changed since the last call, so the state stays true and must not be announced
    // again.
    search->threadListsChanged();
    EXPECT_EQ(noMatchAnnouncements(), 1) << "announced when it turns true, once";

    // The next keystroke searches again; settling without a hit again
    // announces again. A server hit alone is a match.
    search->setSearchText(QStringLiteral("zebras"));
    EXPECT_FALSE(search->noThreadsMatch());
    afterPause();
    reply({});
    EXPECT_EQ(noMatchAnnouncements(), 2);
    search->setSearchText(QStringLiteral("zebra"));
    afterPause();
    // No title contains "zebra" at this point; the hit alone keeps the message away, even without
    // an excerpt.
    reply({searchHit(QStringLiteral("budget"))});
    EXPECT_FALSE(search->noThreadsMatch());

    // The keystroke after a server hit empties the results, but the search
    // it starts never looks settled on the way.
    search->setSearchText(QStringLiteral("zebr"));
    EXPECT_FALSE(search->noThreadsMatch());
    EXPECT_EQ(noMatchAnnouncements(), 2);

    // Both absent counts as equal.
    selectedWyrleId = loadedThreadsWyrleId = archivedLoadEndedWyrleId = std::nullopt;
    afterPause();
    reply({});
    // No wyrle is selected and neither list names one, so the comparisons hold and the message may
    // appear.
    EXPECT_TRUE(search->noThreadsMatch());
}

TEST_F(ShellSidebarSearchTest, EveryWayOfClosingRestoresTheWholeList)
{
    struct Case
    {
        const char *label;
        std::function<void(ShellSidebarSearch &)> close;
    };
    const Case cases[] = {
        {"toggle while searching", [](ShellSidebarSearch &s) { s.toggleSearch(); }},
        {"Escape, close button, wyrle switch", [](ShellSidebarSearch &s) { s.closeThreadSearch(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Works on each pass only because the case before left the search closed.
        openAndType(QStringLiteral("cafe"));
        afterPause();
        // The request has to be out before closing, or no late answer would be left to test.
        ASSERT_FALSE(backend.calls.isEmpty());
        c.close(*search);
        EXPECT_FALSE(search->isSearching());
        EXPECT_TRUE(search->searchText().isEmpty());
        EXPECT_FALSE(search->isSearchFocused());
        EXPECT_FALSE(search->threadSearchFilter());
        EXPECT_EQ(search->summarySearch().phase(), ThreadSearchPhase::idle());

        // The answer to the search in flight comes too late to show.
        reply({searchHit(QStringLiteral("budget"), QStringLiteral("cafe"))});
        EXPECT_TRUE(search->summarySearch().results().isEmpty());
        EXPECT_FALSE(search->excerpt(QStringLiteral("budget")));
        // Without a filter all active threads are back, including those that do not match "cafe".
        EXPECT_EQ(shownIds(activeThreads).size(), activeThreads.size());
    }
    // One event for each of the two openings; the toggle that closes in the first case adds none.
    EXPECT_EQ(analyticsClient.named(QStringLiteral("action_intent")).size(), 2) << "closing logs nothing";
}

TEST_F(ShellSidebarSearchTest, TheHostsRequestOpensAndRefocusesTheField)
{
    search->takeSearchRequest();
    EXPECT_FALSE(search->isSearching()) << "nothing was requested";

    searchRequested = true;
    search->takeSearchRequest();
    EXPECT_FALSE(searchRequested) << "the request is taken";
    EXPECT_TRUE(search->isSearching());
    EXPECT_TRUE(search->isSearchFocused());

    search->setSearchText(QStringLiteral("cafe"));
    // Takes the focus away but leaves the field open with its text, so the second request has only
    // the focus to restore.
    search->setSearchFocused(false);
    searchRequested = true;
    search->takeSearchRequest();
    EXPECT_TRUE(search->isSearching()) << "an open field stays open";
    EXPECT_TRUE(search->isSearchFocused()) << "and has the focus again";
    EXPECT_EQ(search->searchText(), QStringLiteral("cafe"));
    EXPECT_TRUE(analyticsClient.named(QStringLiteral("action_intent")).isEmpty()) << "only the toggle logs";
}

TEST_F(ShellSidebarSearchTest, ArchivedSectionIsExpandedWhileFiltering)
{
    // The argument is the user's own choice, which is returned unchanged as long as no filter is
    // active.
    EXPECT_FALSE(search->archivedSectionExpanded(false));
    search->toggleSearch();
    EXPECT_FALSE(search->locksArchivedExpansion()) << "no terms yet";
    search->setSearchText(QStringLiteral("plans"));
    EXPECT_TRUE(search->locksArchivedExpansion());
    EXPECT_TRUE(search->archivedSectionExpanded(false));
    EXPECT_EQ(shownIds(archivedThreads), QStringList{QStringLiteral("old")});
    search->closeThreadSearch();
    EXPECT_FALSE(search->archivedSectionExpanded(false)) << "the user's choice returns";
    EXPECT_TRUE(search->archivedSectionExpanded(true));
}

TEST_F(ShellSidebarSearchTest, EachKeystrokeSearchesTheWyrleSelectedThen)
{
    // No pause follows this keystroke, so its search is never sent; the single call carries the
    // wyrle selected at the second one.
    openAndType(QStringLiteral("plan"));
    selectedWyrleId = QStringLiteral("w2");
    search->setSearchText(QStringLiteral("plans"));
    afterPause();
    ASSERT_EQ(backend.calls.size(), 1);
    EXPECT_EQ(backend.calls[0].wyrleId, QStringLiteral("w2"));
}

} // namespace
} // namespace quorell
