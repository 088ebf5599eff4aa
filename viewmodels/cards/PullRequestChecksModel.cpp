/*
 * Fetches a pull request's checks in one cancellable task and asks again while the answer's state
 * calls for it. load() swaps the task held in m_load, poll() runs the request loop, and both
 * stored fields are announced through m_notifier. An await may outlast the load or the model, so
 * the code after one checks for that before it stores anything.
 */
#include "viewmodels/cards/PullRequestChecksModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "services/threads/PullRequestChecks.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

bool pullRequestChecksKeepPolling(const QString &state)
{
    return state == u"running" || state == u"none";
}

} // namespace

PullRequestChecksModel::PullRequestChecksModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
{
}

PullRequestChecksModel::~PullRequestChecksModel()
{
    m_load.cancel();
}

void PullRequestChecksModel::load(QString repo, qint64 pullNumber, QString wyrleId)
{
    // The old poll holds its own token, so cancelling here keeps its late answer from overwriting
    // the new load's.
    m_load.cancel();
    m_load = startTaskLater([this, repo = std::move(repo), pullNumber, wyrleId = std::move(wyrleId)](
                                CancellationToken token) { return poll(repo, pullNumber, wyrleId, std::move(token)); });
}

QCoro::Task<void> PullRequestChecksModel::poll(QString repo, qint64 pullNumber, QString wyrleId,
    CancellationToken token)
{
    const QPointer<PullRequestChecksModel> self(this);
    m_summary.reset();
    if (token.isCancelled())
        co_return;
    // Raised once, outside the loop: the flag falls after the first answer, and later requests do
    // not raise it again.
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    for (int sent = 1;; ++sent) {
        try {
            PullRequestChecksSummary answer =
                co_await guarded(self, m_deps.checks.summary(repo, pullNumber, wyrleId, token));
            if (token.isCancelled())
                co_return;
            m_notifier.assign(m_summary, std::optional(std::move(answer)), Field::summary);
        } catch (...) {
            // A cancelled load stores nothing: the model is going, or a new
            // load for another pull request has taken over.
            if (!self || token.isCancelled())
                co_return;
            // A cancellation that did not come from this load's token ends the loading but leaves
            // the summary as it was.
            if (!isCancellationError(std::current_exception()))
                m_notifier.assign(m_summary, std::optional(unavailableSummary()), Field::summary);
            m_notifier.assign(m_isLoading, false, Field::isLoading);
            co_return;
        }
        m_notifier.assign(m_isLoading, false, Field::isLoading);
        if (!pullRequestChecksKeepPolling(m_summary->state))
            co_return;
        try {
            co_await guarded(self, m_deps.clock.sleep(pollInterval, token));
        } catch (...) {
            // The model may be gone here, so no member is touched.
            co_return;
        }
        // sent counts the requests already made: at 6 the loop ends here, without a seventh.
        if (token.isCancelled() || sent >= maxRequests)
            co_return;
    }
}

const PullRequestChecksSummary &PullRequestChecksModel::unavailableSummary()
{
    static const PullRequestChecksSummary unavailable{.state = QStringLiteral("unavailable")};
    return unavailable;
}

} // namespace quorell
