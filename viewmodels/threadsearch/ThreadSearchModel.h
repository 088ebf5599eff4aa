#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/ThreadSearch.h"
#include "viewmodels/threadsearch/ThreadSearchPhase.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class Clock;

// Searches the threads of one wyrle on the backend, in their titles and
// summaries, while the user types. The views filter their lists locally at
// once; this adds the threads whose summaries match, with an excerpt each,
// and a phase that tells the user what is known. A burst of typing sends one
// request after a short pause; the outcome of a search that a newer one (or
// cancel) superseded is dropped. It lives inside one account's content, which
// goes with the account, so a search never outlives its account. Every phase
// change but one to idle is announced. Main thread only.
class ThreadSearchModel final : public QObject
{
    Q_OBJECT

public:
    using Phase = ThreadSearchPhase;

    // (text as typed, wyrle id, include archived, token) -> the hits.
    using SearchOperation = std::function<QCoro::Task<QList<ThreadSearchResult>>(QString text,
        std::optional<QString> wyrleId, bool includeArchived, CancellationToken token)>;

    struct Dependencies
    {
        // Waits the pause before each backend request.
        Clock &clock;
        AccessibilityAnnouncer &announcer;
        // liveThreadSearch (LiveThreadSearch.h) in the app.
        SearchOperation search;
    };

    // What a view that only displays needs, compared by value.
    struct Snapshot
    {
        ThreadSearchQuery query{};
        Phase phase{};
        // Thread id to excerpt, one per result that has one.
        QHash<QString, QString> excerpts{};
        ThreadSearchFallback fallback = ThreadSearchFallback::titles;

        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    // The published fields; changed(field) follows each real change.
    enum class Field { query, phase, results };
    Q_ENUM(Field)

    // The quiet time between the last change of the text and the request.
    static constexpr std::chrono::milliseconds pause{300};
    // Longer texts (in Unicode scalars, as typed) are not sent.
    static constexpr qsizetype maximumScalars = 200;

    ThreadSearchModel(ThreadSearchFallback fallback, Dependencies dependencies, QObject *parent = nullptr);
    ~ThreadSearchModel() override;

    const ThreadSearchQuery &query() const { return m_query; }
    Phase phase() const { return m_phase; }
    const QList<ThreadSearchResult> &results() const { return m_results; }
    ThreadSearchFallback fallback() const { return m_fallback; }
    Snapshot snapshot() const;

    // Starts a search for text in the wyrle and returns at once; the search
    // before it is cancelled and its results cleared. Empty text (or blanks)
    // ends the search: idle, no results.
    void search(const QString &text, const std::optional<QString> &wyrleId, bool includeArchived);
    // Stops every running search; a search that was running leaves the phase
    // idle, while a finished one keeps its phase, query and results.
    void cancel();

    // Search tasks that have not ended yet, cancelled ones included.
    int runningSearches() const { return m_running.runningCount(); }

    // What is announced when the phase becomes `phase`; none for idle.
    static std::optional<QString> announcement(Phase phase, ThreadSearchFallback fallback);

Q_SIGNALS:
    void changed(ThreadSearchModel::Field field);

private:
    QCoro::Task<void> runSearch(qint64 generation, QString text, std::optional<QString> wyrleId, bool includeArchived,
        CancellationToken token);
    void setPhase(Phase phase);
    // Stores all three, then emits a change for each that changed.
    void publish(ThreadSearchQuery query, QList<ThreadSearchResult> results, Phase phase);

    FieldNotifier<ThreadSearchModel, Field> m_notifier{*this, &ThreadSearchModel::changed};
    const ThreadSearchFallback m_fallback;
    Dependencies m_deps;
    ThreadSearchQuery m_query;
    Phase m_phase;
    QList<ThreadSearchResult> m_results;
    // Moved on by every search and cancel; a task writes only while the
    // value it started with is current.
    qint64 m_generation = 0;
    TaskGroup m_running;
};

} // namespace quorell
