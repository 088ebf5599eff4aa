/*
 * Drives the summary search behind a text field as a small state machine. Each call to search
 * cancels the running tasks, takes a new generation number, publishes the new query with no
 * results, and starts a task that sleeps, asks the backend and publishes the outcome. State
 * changes go through publish, which stores first, then notifies and announces. Cancellation alone
 * is not relied on: a task whose number is stale writes nothing.
 */
#include "viewmodels/threadsearch/ThreadSearchModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/text/Scalars.h"
#include "base/time/Clock.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

ThreadSearchModel::ThreadSearchModel(ThreadSearchFallback fallback, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_fallback(fallback)
    , m_deps(std::move(dependencies))
{
}

ThreadSearchModel::~ThreadSearchModel() = default;

ThreadSearchModel::Snapshot ThreadSearchModel::snapshot() const
{
    return Snapshot{
        .query = m_query,
        .phase = m_phase,
        .excerpts = ThreadSearchResult::excerptsByThreadId(m_results),
        .fallback = m_fallback,
    };
}

void ThreadSearchModel::search(const QString &text, const std::optional<QString> &wyrleId, bool includeArchived)
{
    m_running.cancelAll();
    // Moves on for blank and too long texts as well, so an older search cannot fill in results
    // under them.
    const qint64 generation = ++m_generation;
    ThreadSearchQuery query(text);
    const bool hasTerms = !query.terms().isEmpty();
    // The text as typed counts, quotes and blanks included.
    const bool tooLong = hasTerms && text::scalarCount(text) > maximumScalars;
    // Terms are tested first: 300 blanks are idle, not too long. Exactly 200 scalars are still
    // searched, 201 are not.
    const Phase phase = !hasTerms ? Phase::idle() : tooLong ? Phase::tooLong() : Phase::searching();
    publish(std::move(query), {}, phase);
    if (phase != Phase::searching())
        return;
    m_running.startLater([this, generation, text, wyrleId, includeArchived](CancellationToken token) {
        return runSearch(generation, text, wyrleId, includeArchived, std::move(token));
    });
}

void ThreadSearchModel::cancel()
{
    m_running.cancelAll();
    ++m_generation;
    if (m_phase == Phase::searching())
        setPhase(Phase::idle());
}

QCoro::Task<void> ThreadSearchModel::runSearch(qint64 generation, QString text, std::optional<QString> wyrleId,
    bool includeArchived, CancellationToken token)
{
    const QPointer<ThreadSearchModel> self(this);
    // Kept in the frame: the operation may be a lambda whose captures must
    // outlive the call.
    const SearchOperation search = m_deps.search;
    // A sleep cut short by a newer keystroke ends the task here; the newer
    // search has already moved the generation on.
    co_await guarded(self, m_deps.clock.sleep(pause, token));

    QList<ThreadSearchResult> results;
    bool failed = false;
    try {
        // This await is not guarded, so the model may be gone when it resumes; until self is
        // tested below, only the frame's own variables may be used.
        results = co_await search(text, wyrleId, includeArchived, token);
    } catch (...) {
        // Our own cancellation moved the generation on, so it writes nothing below.
        failed = true;
    }
    // The order matters: m_generation may be read only once self is known to be alive.
    if (!self || m_generation != generation)
        co_return;
    if (failed) {
        setPhase(Phase::failed());
        co_return;
    }
    // One hit with an excerpt is enough; hits without any give done(false), announced as "Summary
    // search finished".
    const bool foundInSummaries = std::any_of(results.cbegin(), results.cend(),
        [](const ThreadSearchResult &r) { return r.excerpt.has_value(); });
    publish(m_query, std::move(results), Phase::done(foundInSummaries));
}

std::optional<QString> ThreadSearchModel::announcement(Phase phase, ThreadSearchFallback fallback)
{
    switch (phase.kind()) {
    case Phase::Kind::idle:
        return std::nullopt;
    case Phase::Kind::done:
        return phase.foundInSummaries() ? QStringLiteral("Found in thread summaries")
                                        : QStringLiteral("Summary search finished");
    case Phase::Kind::searching:
    case Phase::Kind::failed:
    case Phase::Kind::tooLong:
        // These phases are announced with the very line that threadSearchPhaseLine returns for
        // them.
        return threadSearchPhaseLine(phase, fallback);
    }
    return std::nullopt;
}

void ThreadSearchModel::setPhase(Phase phase)
{
    publish(m_query, m_results, phase);
}

void ThreadSearchModel::publish(ThreadSearchQuery query, QList<ThreadSearchResult> results, Phase phase)
{
    // Everything is stored before anyone is told, so no observer sees new
    // results beside an old phase.
    const bool queryChanged = !(query == m_query);
    const bool resultsChanged = results != m_results;
    const bool phaseChanged = phase != m_phase;
    m_query = std::move(query);
    m_results = std::move(results);
    m_phase = phase;
    if (queryChanged)
        m_notifier.notify(Field::query);
    if (resultsChanged)
        m_notifier.notify(Field::results);
    // Typing on during a search publishes searching over searching, which stops here, so a burst
    // of keystrokes is announced once.
    if (!phaseChanged)
        return;
    m_notifier.notify(Field::phase);
    if (const std::optional<QString> text = announcement(phase, m_fallback))
        m_deps.announcer.announce(*text);
}

} // namespace quorell
