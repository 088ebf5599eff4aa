#pragma once

#include <QtCore/QString>

namespace quorell {

// Where a thread search stands with the thread summaries. Titles are always
// searched; summaries are searched on the server and can fail or be refused.
class ThreadSearchPhase
{
public:
    enum class Kind {
        done,      // the summaries were searched
        idle,      // no search
        searching, // the summaries are being searched
        failed,    // searching the summaries failed
        tooLong,   // the query is too long to search the summaries
    };

    static ThreadSearchPhase done(bool foundInSummaries) { return ThreadSearchPhase(Kind::done, foundInSummaries); }
    static ThreadSearchPhase idle() { return ThreadSearchPhase(Kind::idle); }
    static ThreadSearchPhase searching() { return ThreadSearchPhase(Kind::searching); }
    static ThreadSearchPhase failed() { return ThreadSearchPhase(Kind::failed); }
    static ThreadSearchPhase tooLong() { return ThreadSearchPhase(Kind::tooLong); }

    ThreadSearchPhase() = default;

    Kind kind() const { return m_kind; }
    // Whether a summary matched; only a finished search can say so.
    bool foundInSummaries() const { return m_foundInSummaries; }

    friend bool operator==(const ThreadSearchPhase &, const ThreadSearchPhase &) = default;

private:
    explicit ThreadSearchPhase(Kind kind, bool foundInSummaries = false)
        : m_kind(kind)
        , m_foundInSummaries(foundInSummaries)
    {
    }

    Kind m_kind{Kind::idle};
    bool m_foundInSummaries{false};
};

// What the results hold when the summaries were not searched.
enum class ThreadSearchFallback {
    titles,          // title matches only
    titlesAndAgents, // title and agent matches only
};

// The line that tells how the summary search stands: while it runs, and when
// it could not reach the summaries (failed, too long) with what the list
// still shows. Empty for the other phases.
QString threadSearchPhaseLine(ThreadSearchPhase phase, ThreadSearchFallback fallback);

} // namespace quorell
