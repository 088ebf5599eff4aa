#pragma once

#include "base/async/Cancellation.h"
#include "localagent/hermes/HermesLocalRun.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"
#include "localagent/service/LocalAgentRuntimes.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class APIClient;
class HermesLocalRunRecords;
class LocalAgentService;
namespace net {
class HTTPTransport;
}

// The Hermes runs this computer relays, one per turn, and the tool that
// starts them ("hermes.local_run"): it creates the run on the Hermes server,
// checks the run id the server gives, records the run's endpoint (in the
// secret store, so the relay takes the run up again after a relaunch),
// starts a HermesLocalRun for the turn and answers the call. Every run gets
// the same hooks: bound, the relay is asked to watch the turn; its text is
// the turn's live local answer; finished, it is forgotten with its record.
// After each registration it takes over the runs the backend still expects
// and prunes the records. It holds the runs; the relay reaches them through
// LocalAgentRuntimes and the tool through LocalAgentRuntimeRoutes'
// startHermesLocalRun. Main thread only.
class HermesLocalRuns final : public QObject
{
    Q_OBJECT

public:
    using ResultSender = RuntimeRequestFrame::ResultSender;

    struct Dependencies
    {
        // Shared by every run.
        HermesLocalRun::Dependencies run;
        HermesLocalRunRecords &records;
        // The relay's one final result of a call.
        ResultSender sendToolResult;
        // Starts sending "watch_turn" for the turn, and returns.
        std::function<void(QString turnId)> watchTurn;
        // Sets the live local answer of the streaming session of the turn.
        std::function<void(QString turnId, QString text, qint64 toolStarts)> applyLocalAnswer;
        // The run creation's stall limit.
        std::chrono::milliseconds createTimeout{std::chrono::seconds(60)};
    };

    // Results and "watch_turn" go out through the service while it exists.
    static Dependencies live(APIClient &api, net::HTTPTransport &transport, Clock &clock,
        HermesLocalRunRecords &records, LocalAgentService &service,
        std::function<void(QString turnId, QString text, qint64 toolStarts)> applyLocalAnswer);

    explicit HermesLocalRuns(Dependencies dependencies, QObject *parent = nullptr);
    ~HermesLocalRuns() override;

    // The live run of the turn, or null.
    HermesLocalRun *run(const QString &turnId) const;
    QStringList turnIds() const { return m_runs.keys(); }

    // "hermes.local_run": true only once the success result was handed over
    // and the run started. The call's "turn_id" (a UUID text, used as it
    // is), "api_key" and "headers" (all texts, else none); the payload goes
    // to the server as it is and its "session_id" is kept. A cancelled call
    // answers nothing and keeps nothing.
    QCoro::Task<bool> createHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
        QJsonObject arguments, CancellationToken token = {});

    // After a registration, while the relay's account stays the same: a
    // listed turn with a live run pushes what it still holds and, once
    // bound, is watched again; one with a record of the same run id is taken
    // up where the backend left it and watched. Then only the records of
    // listed turns and live runs are kept.
    QCoro::Task<void> resumeHermesLocalRuns(LocalAgentRuntimes::HermesResume resume);
    // Asks the turn's run, if any, to stop on its server.
    QCoro::Task<void> stopHermesLocalRun(QString turnId);
    // A disconnect that stops local work: every run ends here without being
    // finished, so its record stays for the next registration.
    void finishHermesLocalRuns();
    // The relay's account is forgotten: no record is kept.
    void clearHermesLocalRunRecords();

    // A run's end: drops it and its record, unless a newer run of the turn
    // replaced it, whose entry and record stay.
    void forgetHermesLocalRun(HermesLocalRun &run);
    // An approval of the Hermes run runId was answered on its server: the
    // first relayed run of that run id relays its next approval again.
    void approvalAnswered(const QString &runId);
    // Whether the record of the turn stays when the records are pruned.
    bool isHermesLocalRunRecordWanted(const QString &turnId, const QSet<QString> &keptTurnIds) const;

private:
    // Registers a new run for the turn with the hooks, replacing any run
    // held for it, which ends here without being finished.
    HermesLocalRun &addRun(const QString &turnId, const HermesLocalRunEndpoint &endpoint,
        HermesLocalRun::Progress progress);
    HermesLocalRun::Callbacks hooks(const QString &turnId);

    Dependencies m_deps;
    QMap<QString, QPointer<HermesLocalRun>> m_runs;
};

} // namespace quorell
