#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/ThreadSearch.h"
#include "models/common/FoldedText.h"
#include "viewmodels/threadsearch/ThreadSearchModel.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
struct Thread;

// The sidebar's thread search: whether the field is open, its text and focus,
// the filter its thread lists pass through (titles matched at once, plus the
// threads the server found in their summaries), the excerpts of the hits, and
// whether nothing matches once everything has settled. The server search is
// the part's own ThreadSearchModel. The sidebar tells it when its lists
// change (threadListsChanged) and closes it when the selected wyrle changes
// (closeThreadSearch). Main thread only.
class ShellSidebarSearch final : public QObject
{
    Q_OBJECT

public:
    // Passes a thread when every term occurs in its title ("Untitled" when it
    // has none), ignoring case, diacritics and width, or when the server
    // found it.
    struct Filter
    {
        ThreadSearchQuery query{};
        QSet<QString> foundThreadIds{};

        // foldedTitle: the thread's searchedThreadTitle, folded.
        bool accepts(const Thread &thread, const FoldedText &foldedTitle) const;
        // With the title folded on the spot.
        bool accepts(const Thread &thread) const;
        QList<Thread> filtered(const QList<Thread> &threads) const;

        friend bool operator==(const Filter &, const Filter &) = default;
    };

    struct Dependencies
    {
        // What the summary search is built with (its fallback is titles);
        // its announcer also speaks "No threads match.".
        ThreadSearchModel::Dependencies summarySearch;
        AnalyticsService &analytics;
        // The navigator's selected wyrle.
        std::function<std::optional<QString>()> selectedWyrleId;
        // The wyrle whose thread list is loaded, and whose archived load ended.
        std::function<std::optional<QString>()> loadedThreadsWyrleId;
        std::function<std::optional<QString>()> archivedLoadEndedWyrleId;
        // Whether the filter passes any thread of the active or archived rows.
        std::function<bool(const Filter &filter)> anyThreadPasses;
        // The host's request to open the search (the "Search Threads" command);
        // the sidebar clears it once taken.
        std::function<bool()> searchRequested;
        std::function<void(bool)> setSearchRequested;
    };

    // changed(field) follows each real change; summarySearch whenever the
    // server search's query, phase or results change.
    enum class Field { isSearching, searchText, isSearchFocused, noThreadsMatch, summarySearch };
    Q_ENUM(Field)

    explicit ShellSidebarSearch(Dependencies dependencies, QObject *parent = nullptr);
    ~ShellSidebarSearch() override;

    bool isSearching() const { return m_isSearching; }
    const QString &searchText() const { return m_searchText; }
    // Every change of the text searches the selected wyrle's summaries anew.
    void setSearchText(const QString &text);
    bool isSearchFocused() const { return m_isSearchFocused; }
    // The field reports its own focus changes here.
    void setSearchFocused(bool focused);
    ThreadSearchModel &summarySearch() { return m_summarySearch; }
    const ThreadSearchModel &summarySearch() const { return m_summarySearch; }

    // The search toggle in the Threads header: closes an open search, else
    // opens it with the field focused (and logs the action).
    void toggleSearch();
    // Call when the host's request turns true and once when the sidebar is
    // first shown: a pending request is cleared and opens the focused field.
    void takeSearchRequest();
    // Hides the field, clears the text and focus and returns the summary
    // search to idle. Also when the selected wyrle changes.
    void closeThreadSearch();
    // Call when the rows, the archived threads or the loaded wyrle ids change.
    void threadListsChanged();

    // None unless searching with at least one term in the field.
    std::optional<Filter> threadSearchFilter() const;
    // While a filter is present the archived section is expanded and its
    // disclosure changes nothing; otherwise it follows showsArchived.
    bool locksArchivedExpansion() const { return threadSearchFilter().has_value(); }
    bool archivedSectionExpanded(bool showsArchived) const { return showsArchived || locksArchivedExpansion(); }
    // The thread's excerpt with the search terms marked, while searching and
    // when the server found it in its summary.
    std::optional<HighlightedText> excerpt(const QString &threadId) const;
    // Thread id to the excerpt of the summary search's current results.
    const QHash<QString, QString> &excerptsByThreadId() const { return m_excerpts; }
    // Nothing matches, and everything that could have matched has settled.
    bool noThreadsMatch() const { return m_noThreadsMatch; }

Q_SIGNALS:
    void changed(ShellSidebarSearch::Field field);

private:
    void setSearching(bool searching);
    void storeSearchText(const QString &text);
    bool computeNoThreadsMatch() const;
    void refreshNoThreadsMatch();
    void searchSummaries(const QString &text);

    FieldNotifier<ShellSidebarSearch, Field> m_notifier{*this, &ShellSidebarSearch::changed};
    Dependencies m_deps;
    ThreadSearchModel m_summarySearch;
    bool m_isSearching = false;
    QString m_searchText;
    // The field's own text parsed, so titles filter at each keystroke.
    ThreadSearchQuery m_textQuery;
    // Thread id to excerpt of the summary search's results.
    QHash<QString, QString> m_excerpts;
    bool m_isSearchFocused = false;
    bool m_noThreadsMatch = false;
};

} // namespace quorell
