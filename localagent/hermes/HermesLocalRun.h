#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"
#include "localagent/hermes/HermesLocalRunEndpoint.h"
#include "localagent/runtimes/HermesSessionRecovery.h"
#include "platform/net/HTTPRequest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
namespace TurnsAPI {
struct PushedTurnFactsResponse;
}
namespace net {
class HTTPTransport;
}

// Relays one run on a Hermes server that only this computer reaches to the
// backend's turn. It watches the run (its event stream, falling back to
// polls of the run's state), turns what it sees into facts
// (HermesRunEventMapping), numbers them and pushes them in order to the
// turn's facts until the run has ended and every fact is acknowledged.
// Along the way it feeds the thread's live text preview and forwards a stop
// request. Whoever creates it keeps it by turn id and supplies the
// callbacks; it ends once (finish), after which nothing of it runs again.
//
// Two loops, each a main-thread task of its own that ends with the run:
// the observe loop and the push loop. The run's state changes only between
// their waits. Destroying the run cancels both without calling onFinished.
class HermesLocalRun final : public QObject
{
    Q_OBJECT

public:
    using Endpoint = HermesLocalRunEndpoint;

    // One numbered fact.
    struct Fact
    {
        qint64 p = 0;
        QJsonObject event{};

        friend bool operator==(const Fact &, const Fact &) = default;
    };

    // Reads the run's session when the run ended without a final output:
    // the result of the session-messages request and the whole answer
    // beside it, which the text already streamed must begin. Without one,
    // the end is relayed as it came.
    using SessionReader = std::function<QCoro::Task<HermesSessionRecovery::SessionResult>(net::HTTPRequest request,
        CancellationToken token)>;

    struct Dependencies
    {
        // For the Hermes server.
        net::HTTPTransport &transport;
        Clock &clock;
        // "POST" turn path + "/facts" with {"events": facts}, key required.
        std::function<QCoro::Task<TurnsAPI::PushedTurnFactsResponse>(QString turnId, QJsonArray facts,
            CancellationToken token)>
            pushFacts;
        SessionReader readSession;
        // The Hermes requests' stall limit; the event stream's stall limit
        // and its whole length.
        std::chrono::milliseconds requestTimeout{std::chrono::seconds(60)};
        std::chrono::milliseconds streamStallTimeout{std::chrono::seconds(45)};
        std::chrono::milliseconds streamTimeLimit{std::chrono::hours(24)};
    };

    // The facts go through api (the account's key sent along); sessions are
    // read with HermesSessionRecovery over the transport.
    static Dependencies live(APIClient &api, net::HTTPTransport &transport, Clock &clock);

    struct Callbacks
    {
        // Once, when the backend first accepted facts of a run not yet bound.
        std::function<void()> onBound;
        // The answer text streamed so far and the tools started, for the
        // preview; only for runs started here (not resumed).
        std::function<void(QString text, qint64 toolStarts)> onText;
        // Once, when the relay ends.
        std::function<void(HermesLocalRun &run)> onFinished;
    };

    // Where the numbering stands at creation.
    struct Progress
    {
        bool isBound = false;
        qint64 nextP = 1;
        qint64 sentThroughP = 0;

        // A run just created on the Hermes server.
        static Progress fresh() { return {}; }
        // A run the backend reports as acknowledged through p.
        static Progress resumed(qint64 p) { return {.isBound = true, .nextP = p + 1, .sentThroughP = p}; }
    };

    static constexpr qsizetype maximumBatch = 200;
    // The most facts held while the backend takes none; past it the oldest
    // one not handed to a push yet makes room.
    static constexpr qsizetype maximumPending = 10'000;
    // Failed reads of the session of a run that completed without output;
    // after them its end is relayed without one.
    static constexpr int maximumSessionAnswerFailures = 5;
    // How long an approval prompt without detail is held back.
    static constexpr std::chrono::seconds approvalDetailWait{30};

    HermesLocalRun(Dependencies dependencies, QString turnId, Endpoint endpoint, Progress progress, Callbacks callbacks,
        QObject *parent = nullptr);
    ~HermesLocalRun() override;

    const QString &turnId() const { return m_turnId; }
    const Endpoint &endpoint() const { return m_endpoint; }
    bool isBound() const { return m_isBound; }
    qint64 nextP() const { return m_nextP; }
    // Facts not yet acknowledged, in increasing p.
    QList<Fact> pending() const;
    // The highest p handed to a push so far.
    qint64 sentThroughP() const { return m_sentThroughP; }
    bool isPushing() const { return !m_pushTask.isFinished(); }
    bool isObserving() const { return m_isObserving; }
    bool didFinish() const { return m_didFinish; }
    bool showsText() const { return m_showsText; }
    bool pendingApproval() const { return m_pendingApproval; }
    // The server took the answer to the run's approval: its next approval
    // request is relayed again.
    void clearPendingApproval() { m_pendingApproval = false; }

    // Starts observing; a run started here (not resuming) shows its text and
    // first queues {"event": "run.bound", "run_id"}. Nothing once finished.
    void start(bool resuming);
    // Queues one fact, merged into the last one when both are text deltas
    // and the last is not sent yet, and makes sure a push loop runs. A full
    // queue drops its oldest fact not handed to a push yet.
    void enqueue(QJsonObject fact);
    // Starts a push loop for facts still queued, unless one runs or the run
    // has finished; for a run taken up again after a reconnect.
    void resumePushing();
    // Asks the Hermes server to stop the run and waits for its reply, whose
    // outcome is ignored; the relay goes on until the run ends there.
    QCoro::Task<void> requestStop();
    // Ends the relay: both loops cancelled and onFinished called, once.
    void finish();
    // Ends the relay for this process only (a disconnect that stops local
    // work): both loops cancelled, no onFinished, so its record stays.
    void abandon();

private:
    enum class PollOutcome { finished, live, retry };
    enum class StreamEventOutcome { continueStream, finished, stopStream };

    // HermesLocalRunObserving.cpp
    QCoro::Task<void> observe(bool resuming, CancellationToken token);
    QCoro::Task<PollOutcome> pollRunState(CancellationToken token);
    QCoro::Task<bool> streamEvents(CancellationToken token);
    QCoro::Task<StreamEventOutcome> handleStreamEvent(QJsonObject event, CancellationToken token);
    QCoro::Task<std::optional<QString>> fetchSessionAnswer(CancellationToken token);
    void endObserving();

    // HermesLocalRunPushing.cpp
    void startPushLoop();
    QCoro::Task<void> pushPending(CancellationToken token);
    void removePendingThrough(qint64 p);

    // The last pending fact with the deltas merged into it since it was
    // queued; they are kept beside it until it is handed to a push, so that
    // each merge costs its own text, not the whole answer so far again.
    QJsonObject withMergedDeltas(const QJsonObject &last) const;
    void settleMergedDeltas();

    bool isApprovalDetailDeadlinePassed() const;
    void showText();

    Dependencies m_deps;
    const QString m_turnId;
    const Endpoint m_endpoint;
    bool m_isBound;
    qint64 m_nextP;
    QList<Fact> m_pending;
    // The texts of the deltas merged into the last pending fact, in order.
    QString m_mergedDeltas;
    qint64 m_sentThroughP;
    TaskHandle m_pushTask;
    TaskHandle m_observeTask;
    bool m_isObserving = false;
    bool m_didFinish = false;
    QString m_emittedText;
    qint64 m_toolStarts = 0;
    bool m_showsText = false;
    bool m_pendingApproval = false;
    int m_sessionAnswerFailures = 0;
    Clock::Instant m_approvalDetailDeadline;
    Callbacks m_callbacks;
};

} // namespace quorell
