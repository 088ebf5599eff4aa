/*
 * Keeps the numbered queue of facts and starts and ends the loops that fill and empty it. start
 * launches the observe loop, whose events reach enqueue; enqueue numbers or merges them and wakes
 * the push loop. Text merged into the last fact waits in m_mergedDeltas and must be settled into
 * that fact before another is appended. finish and abandon set m_didFinish, which keeps either
 * loop from being started again.
 */
#include "localagent/hermes/HermesLocalRun.h"

#include "api/client/APIClient.h"
#include "api/turns/TurnsAPI.h"
#include "localagent/hermes/HermesLocalRunRequests.h"
#include "localagent/hermes/HermesRunEventMapping.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"
#include "models/chat/TurnReplies.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// The values are parameters of the coroutine, so they live in its frame while it waits. The lambda
// in live only calls it and is no coroutine itself, so nothing waits on the lambda's captures.
QCoro::Task<TurnsAPI::PushedTurnFactsResponse> pushFactsOfTurn(APIClient &api, QString turnId, QJsonArray facts,
    CancellationToken token)
{
    co_return co_await TurnsAPI::pushTurnFacts(std::move(turnId), std::move(facts), api, std::move(token));
}

} // namespace

HermesLocalRun::Dependencies HermesLocalRun::live(APIClient &api, net::HTTPTransport &transport, Clock &clock)
{
    // Holds references only: api, transport and clock must outlive every run that uses the result.
    return Dependencies{
        .transport = transport,
        .clock = clock,
        .pushFacts =
            [&api](QString turnId, QJsonArray facts, CancellationToken token) {
                return pushFactsOfTurn(api, std::move(turnId), std::move(facts), std::move(token));
            },
        .readSession =
            [&transport](net::HTTPRequest request, CancellationToken token) {
                return HermesSessionRecovery::fetchHermesSessionResult(transport, std::move(request), std::move(token));
            },
    };
}

// m_deps is declared first and so is set before its clock is read for the deadline. That first
// deadline has already passed when it is set; start replaces it.
HermesLocalRun::HermesLocalRun(Dependencies dependencies, QString turnId, Endpoint endpoint, Progress progress,
    Callbacks callbacks, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_turnId(std::move(turnId))
    , m_endpoint(std::move(endpoint))
    , m_isBound(progress.isBound)
    , m_nextP(progress.nextP)
    , m_sentThroughP(progress.sentThroughP)
    , m_approvalDetailDeadline(m_deps.clock.monotonicNow())
    , m_callbacks(std::move(callbacks))
{
}

HermesLocalRun::~HermesLocalRun()
{
    m_observeTask.cancel();
    m_pushTask.cancel();
}

void HermesLocalRun::start(bool resuming)
{
    if (m_didFinish)
        return;
    m_showsText = !resuming;
    // Queued before the observe task exists, so it precedes everything observed: for a fresh run
    // it takes p 1.
    if (!resuming)
        enqueue(QJsonObject{{QStringLiteral("event"), QStringLiteral("run.bound")},
            {QStringLiteral("run_id"), m_endpoint.runId}});
    m_approvalDetailDeadline = m_deps.clock.monotonicNow() + approvalDetailWait;
    m_isObserving = true;
    // Calling start again replaces the observer instead of adding a second one.
    m_observeTask.cancel();
    // The task holds the run weakly: a run that is gone observes nothing.
    m_observeTask =
        startTaskLater([self = QPointer<HermesLocalRun>(this), resuming](CancellationToken token) -> QCoro::Task<void> {
            if (self)
                co_await self->observe(resuming, std::move(token));
        });
}

QList<HermesLocalRun::Fact> HermesLocalRun::pending() const
{
    // Works on a copy, so reading the queue does not settle the merged text. Merged text implies a
    // last fact to attach it to.
    QList<Fact> facts = m_pending;
    if (!m_mergedDeltas.isEmpty())
        facts.last().event = withMergedDeltas(facts.last().event);
    return facts;
}

QJsonObject HermesLocalRun::withMergedDeltas(const QJsonObject &last) const
{
    const QJsonObject merged{{QStringLiteral("event"), QStringLiteral("message.delta")},
        {QStringLiteral("delta"), m_mergedDeltas}};
    // When the two cannot be joined, the last fact is kept unchanged.
    return HermesRunEventMapping::coalescedDelta(merged, last).value_or(last);
}

void HermesLocalRun::settleMergedDeltas()
{
    if (m_mergedDeltas.isEmpty())
        return;
    m_pending.last().event = withMergedDeltas(m_pending.last().event);
    m_mergedDeltas.clear();
}

void HermesLocalRun::enqueue(QJsonObject fact)
{
    namespace mapping = HermesRunEventMapping;
    // A fact already handed to a push must keep its content under its p. With m_sentThroughP at 5,
    // a delta after fact 5 becomes fact 6, and the next delta merges into fact 6 without using a
    // number.
    const bool lastUnsent = !m_pending.isEmpty() && m_pending.last().p > m_sentThroughP;
    if (lastUnsent && mapping::isTextDelta(fact) && mapping::isTextDelta(m_pending.last().event)) {
        m_mergedDeltas += fact.value(QLatin1StringView("delta")).toString();
    } else {
        // The merged text belongs to the fact that is last now; appending first would attach it to
        // the new one.
        settleMergedDeltas();
        if (m_pending.size() >= maximumPending) {
            // Facts up to m_sentThroughP are passed over because a push may still be carrying
            // them. The number of a dropped fact is not used again, so p can have gaps.
            const auto unsent = std::find_if(m_pending.cbegin(), m_pending.cend(),
                [this](const Fact &queued) { return queued.p > m_sentThroughP; });
            if (unsent != m_pending.cend())
                m_pending.erase(unsent);
        }
        m_pending.append(Fact{.p = m_nextP++, .event = std::move(fact)});
    }
    resumePushing();
}

void HermesLocalRun::resumePushing()
{
    if (m_pending.isEmpty() || isPushing() || m_didFinish)
        return;
    startPushLoop();
}

QCoro::Task<void> HermesLocalRun::requestStop()
{
    std::optional<net::HTTPRequest> request = HermesLocalRunRequests::stopRequest(m_endpoint);
    if (!request)
        co_return;
    request->transferTimeout = m_deps.requestTimeout;
    // The reply and any failure are ignored: the relay learns how the run
    // ends from the run itself.
    co_await RuntimeRequestFrame::exchange(m_deps.transport, std::move(*request), {});
}

void HermesLocalRun::finish()
{
    if (m_didFinish)
        return;
    // Comes before the callback, so a call to finish from inside it returns at once.
    abandon();
    if (m_callbacks.onFinished)
        m_callbacks.onFinished(*this);
}

void HermesLocalRun::abandon()
{
    m_didFinish = true;
    m_observeTask.cancel();
    m_pushTask.cancel();
}

bool HermesLocalRun::isApprovalDetailDeadlinePassed() const
{
    return m_deps.clock.monotonicNow() >= m_approvalDetailDeadline;
}

void HermesLocalRun::showText()
{
    // A resumed run lacks the text streamed before it was taken up, so it gives no preview.
    if (m_showsText && m_callbacks.onText)
        m_callbacks.onText(m_emittedText, m_toolStarts);
}

} // namespace quorell
