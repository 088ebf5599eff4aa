/*
 * Keeps one relayed run per turn in m_runs and ties it to its stored record. addRun registers a
 * run with hooks that lead back here; when the run finishes, forgetHermesLocalRun drops its entry
 * and record unless a newer run has taken the turn. finishHermesLocalRuns ends the runs but leaves
 * the records, while clearHermesLocalRunRecords empties the records and leaves the runs.
 */
#include "localagent/runtimes/HermesLocalRuns.h"

#include "localagent/hermes/HermesLocalRunRecords.h"
#include "localagent/runtimes/LocalAgentWatchTurn.h"
#include "localagent/service/LocalAgentService.h"

#include <utility>

namespace quorell {

namespace {

// Takes its arguments by value because the coroutine's frame must own them across the wait. With
// the service gone it completes without sending.
QCoro::Task<void> sendThroughService(QPointer<LocalAgentService> service, QString requestId, QJsonObject payload,
    CancellationToken token)
{
    if (service)
        co_await service->sendToolResult(std::move(requestId), std::move(payload), std::move(token));
}

} // namespace

HermesLocalRuns::Dependencies HermesLocalRuns::live(APIClient &api, net::HTTPTransport &transport, Clock &clock,
    HermesLocalRunRecords &records, LocalAgentService &service,
    std::function<void(QString turnId, QString text, qint64 toolStarts)> applyLocalAnswer)
{
    const QPointer<LocalAgentService> relay(&service);
    return Dependencies{
        .run = HermesLocalRun::live(api, transport, clock),
        .records = records,
        .sendToolResult =
            [relay](QString requestId, QJsonObject payload, CancellationToken token) {
                return sendThroughService(relay, std::move(requestId), std::move(payload), std::move(token));
            },
        .watchTurn = [relay](QString turnId) { quorell::watchTurn(relay, std::move(turnId)); },
        .applyLocalAnswer = std::move(applyLocalAnswer),
    };
}

HermesLocalRuns::HermesLocalRuns(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

// The runs are children: they end with this object, without being finished.
HermesLocalRuns::~HermesLocalRuns() = default;

HermesLocalRun *HermesLocalRuns::run(const QString &turnId) const
{
    // An unknown turn and a run already destroyed both come back as null.
    return m_runs.value(turnId).data();
}

HermesLocalRun &HermesLocalRuns::addRun(const QString &turnId, const HermesLocalRunEndpoint &endpoint,
    HermesLocalRun::Progress progress)
{
    auto *added = new HermesLocalRun(m_deps.run, turnId, endpoint, progress, hooks(turnId), this);
    // A replaced run is let go, not stopped on its server; it relays no
    // more, so that two runs never number facts for one turn.
    if (const QPointer<HermesLocalRun> replaced = m_runs.value(turnId)) {
        replaced->abandon();
        replaced->deleteLater();
    }
    // Overwrites the replaced run's entry. Should that run still report its end,
    // forgetHermesLocalRun finds another pointer here and leaves the new entry alone.
    m_runs.insert(turnId, added);
    return *added;
}

HermesLocalRun::Callbacks HermesLocalRuns::hooks(const QString &turnId)
{
    // The hooks hold a weak pointer and their own copy of the turn id, so they depend on neither
    // this object's lifetime nor the caller's string.
    const QPointer<HermesLocalRuns> self(this);
    return HermesLocalRun::Callbacks{
        .onBound =
            [self, turnId] {
                if (self && self->m_deps.watchTurn)
                    self->m_deps.watchTurn(turnId);
            },
        .onText =
            [self, turnId](QString text, qint64 toolStarts) {
                if (self && self->m_deps.applyLocalAnswer)
                    self->m_deps.applyLocalAnswer(turnId, std::move(text), toolStarts);
            },
        .onFinished =
            [self](HermesLocalRun &run) {
                if (self)
                    self->forgetHermesLocalRun(run);
            },
    };
}

void HermesLocalRuns::forgetHermesLocalRun(HermesLocalRun &run)
{
    const QString turnId = run.turnId();
    // Compared by address, not by turn: once run A was replaced by B, the end of A must not remove
    // B.
    if (m_runs.value(turnId) == &run) {
        m_runs.remove(turnId);
        // Later: the run may be inside one of its own loops.
        run.deleteLater();
    }
    // A newer run of the turn keeps its record; so does one written for
    // another run since.
    HermesLocalRunRecords &records = m_deps.records;
    // The run can still be read here, since deleteLater destroys it only from the event loop.
    if (!m_runs.contains(turnId) && records.isLoaded() && records.endpoints().value(turnId) == run.endpoint())
        records.remove(turnId);
}

void HermesLocalRuns::approvalAnswered(const QString &runId)
{
    // Entries come in turn id order, which decides the match when two turns carry the same run id.
    for (const QPointer<HermesLocalRun> &run : std::as_const(m_runs)) {
        if (run && run->endpoint().runId == runId) {
            run->clearPendingApproval();
            return;
        }
    }
}

bool HermesLocalRuns::isHermesLocalRunRecordWanted(const QString &turnId, const QSet<QString> &keptTurnIds) const
{
    // A live run counts even when its turn is not listed, so pruning does not drop its record.
    return keptTurnIds.contains(turnId) || m_runs.contains(turnId);
}

QCoro::Task<void> HermesLocalRuns::stopHermesLocalRun(QString turnId)
{
    const QPointer<HermesLocalRun> live = m_runs.value(turnId);
    if (live)
        co_await live->requestStop();
}

void HermesLocalRuns::finishHermesLocalRuns()
{
    // The map is emptied before any run is abandoned, so a callback during the loop sees no runs
    // and cannot change the copy being walked.
    const QMap<QString, QPointer<HermesLocalRun>> runs = std::exchange(m_runs, {});
    for (const QPointer<HermesLocalRun> &live : runs) {
        if (!live)
            continue;
        live->abandon();
        live->deleteLater();
    }
}

void HermesLocalRuns::clearHermesLocalRunRecords()
{
    m_deps.records.persist({});
}

} // namespace quorell
