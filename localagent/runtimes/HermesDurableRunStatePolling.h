#pragma once

#include "base/async/Cancellation.h"
#include "base/time/Clock.h"
#include "localagent/runtimes/HermesDurableRunState.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

namespace net {
class HTTPTransport;
} // namespace net

// One polling round of a Hermes durable run that its event stream cannot
// follow: the run's state read from the server, the answer of a completed
// run read from its session, the chunks of the state's plan sent in order
// and, once the run is settled, the call's final result. The caller waits
// between rounds and checks for cancellation; the round keeps nothing.
namespace HermesDurableRunStatePolling {

struct Dependencies
{
    net::HTTPTransport &transport;
    Clock &clock;
    RuntimeRequestFrame::ResultSender sendToolResult;
    RuntimeRequestFrame::ChunkSender sendToolResultChunk;
};

// The run polled and where its answers go.
struct Round
{
    QString requestId{};
    RuntimeRequestFrame::Endpoint endpoint{};
    QString runId{};
    // The run's session, where a completed run's answer is read.
    QString sessionKey{};
    // From then on, approval requests without presentable detail go out
    // disarmed.
    Clock::Instant approvalDeadline{};
    // Zero or less: one round settles the call.
    double pollIntervalSeconds = 0;
};

struct RoundOutcome
{
    // false: the run failed and its error result went out; true: another
    // final result went out; nothing: poll again after the interval.
    std::optional<bool> settled{};
    // What the round forwarded, for the next one.
    HermesDurableRunProgress progress{};
};

// "GET" v1/runs/<run id>: the run state snapshot. Throws HermesRunStateError
// for a status outside 200 to 299, TransportError for a failed transfer or
// a body that is no JSON object, Cancelled when the token fired.
QCoro::Task<QJsonObject> fetchHermesRunState(net::HTTPTransport &transport, RuntimeRequestFrame::Endpoint endpoint,
    QString runId, CancellationToken token = {});

// The final answer of the run's session, checked against streamedText
// (HermesSessionRecovery). Throws HermesSessionRecoveryError answerUnavailable
// as well when the base URL is not allowed or the session key is no UUID.
QCoro::Task<QString> fetchHermesSessionAnswer(net::HTTPTransport &transport, QString streamedText,
    RuntimeRequestFrame::Endpoint endpoint, QString sessionKey, CancellationToken token = {});

// One round from progress on. A failed fetch throws before anything is
// sent; the caller turns it into the call's failure result.
QCoro::Task<RoundOutcome> pollHermesDurableRunState(Dependencies deps, Round round, HermesDurableRunProgress progress,
    CancellationToken token = {});

} // namespace HermesDurableRunStatePolling

} // namespace quorell
