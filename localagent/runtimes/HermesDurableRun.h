#pragma once

#include "base/async/Cancellation.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

class Clock;
class Journeys;

namespace net {
class HTTPTransport;
} // namespace net

// A long-lived run on a Hermes agent server that only this computer
// reaches, for one "hermes.durable_run" tool call: created from the call's
// payload (POST v1/runs) or picked up again by the payload's "run_id",
// announced with a "run.bound" chunk, then followed through its event
// stream, and through state polls once the stream is refused, breaks or
// ends early, until it completes, fails or waits for an approval (the call
// then ends suspended and the backend resumes the run by its id). Every
// failure result tells the backend by its "acceptance" whether a run may
// exist. The call answers with its chunks and exactly one final result,
// none once its token has fired; nothing is kept between calls.
class HermesDurableRuns
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        Clock &clock;
        // The "RelayRun" interval and its marks.
        Journeys &journeys;
        RuntimeRequestFrame::ResultSender sendToolResult;
        RuntimeRequestFrame::ChunkSender sendToolResultChunk;
    };

    explicit HermesDurableRuns(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    // True when the run completed or was suspended for an approval (or a
    // single poll settled it), false for every failure result and when the
    // token fired. Never throws.
    QCoro::Task<bool> runHermesDurableRun(QString requestId, QString baseUrl, QJsonObject payload,
        std::optional<QString> apiKey, RuntimeRequestFrame::Headers headers, QJsonObject trace,
        CancellationToken token = {});

private:
    Dependencies m_deps;
};

// The pure readings of a durable run call.
namespace HermesDurableRun {

// The session whose messages hold a completed run's answer: the payload's
// "session_id", else the trace's "hermes_request_id", else "unknown" (a
// string only), trimmed of white space and line breaks.
QString sessionId(const QJsonObject &payload, const QJsonObject &trace);

// The payload's "poll_interval_seconds" when it is a number, else 2.
double pollIntervalSeconds(const QJsonObject &payload);

// The waits that follow from a poll interval. Positive intervals longer
// than a day count as a day.
struct ObservationTimes
{
    // Between polls.
    std::chrono::milliseconds pollWait{};
    // From the start until approval requests without presentable detail go
    // out disarmed: the longer of 30 s and the interval.
    std::chrono::milliseconds approvalGrace{};
    // The longest silence of the event stream: the longer of 45 s and the
    // interval.
    std::chrono::milliseconds eventsStall{};
    // The longest event stream.
    std::chrono::milliseconds eventsLimit{};
};
ObservationTimes observationTimes(double pollIntervalSeconds);

} // namespace HermesDurableRun

} // namespace quorell
