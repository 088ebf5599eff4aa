#include "localagent/runtimes/HermesDurableRunObservation.h"

#include "base/async/CancellationError.h"
#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/inference/BoundedLineSplitter.h"
#include "localagent/runtimes/HermesDurableRunChunks.h"
#include "localagent/runtimes/HermesDurableRunResults.h"
#include "localagent/runtimes/HermesDurableRunState.h"
#include "localagent/runtimes/HermesDurableRunStatePolling.h"
#include "localagent/runtimes/HermesServerRequests.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "services/journeys/Journeys.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <memory>
#include <variant>

namespace quorell::HermesDurableRunObservation {

namespace {

namespace chunks = HermesDurableRunChunks;
namespace results = HermesDurableRunResults;
using Dependencies = HermesDurableRuns::Dependencies;

// Longer event lines are left out as they come.
constexpr qsizetype maximumEventLineBytes = 1024 * 1024;

// How following the stream ended.
struct StreamSettled
{
    bool succeeded;
};
struct StreamCancelled
{};
// The stream cannot be opened, broke or ended before the run did.
struct StreamFallBack
{};
using StreamEnd = std::variant<StreamSettled, StreamCancelled, StreamFallBack>;

// What one line asks.
using LineEnd = std::optional<bool>;

// The raw event of a "data:" line holding a JSON object, else nothing.
std::optional<QJsonObject> rawEvent(const QByteArray &line)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(line);
    const QString text = text::trimWhitespaceAndNewlines(decoded);
    if (decoder.hasError() || !text.startsWith(QLatin1StringView("data:")))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(text::trimSpacesAndTabs(QStringView(text).sliced(5)).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The state one observation keeps.
class Follower
{
public:
    Follower(Dependencies deps, Observation observation, HermesDurableRun::ObservationTimes times)
        : m_deps(std::move(deps))
        , m_observation(std::move(observation))
        , m_times(times)
        , m_approvalDeadline(m_deps.clock.monotonicNow() + times.approvalGrace)
    {
    }

    QCoro::Task<StreamEnd> followEvents(CancellationToken token);
    QCoro::Task<bool> poll(CancellationToken token);

private:
    QCoro::Task<LineEnd> handleLine(QByteArray line, CancellationToken token);
    QCoro::Task<LineEnd> handleEvent(QJsonObject raw, QJsonObject event, CancellationToken token);
    QCoro::Task<void> sendChunk(QJsonObject chunk, CancellationToken token);
    QCoro::Task<void> announceResolution(CancellationToken token);
    QCoro::Task<bool> finish(QJsonObject result, bool succeeded, CancellationToken token);

    Dependencies m_deps;
    Observation m_observation;
    HermesDurableRun::ObservationTimes m_times;
    Clock::Instant m_approvalDeadline;
    HermesDurableRunProgress m_progress{};
    bool m_sawFirstLine = false;
};

QCoro::Task<StreamEnd> Follower::followEvents(CancellationToken token)
{
    std::optional<net::HTTPRequest> request =
        HermesServerRequests::runEvents(m_observation.endpoint, m_observation.runId);
    std::unique_ptr<net::HTTPStream> stream;
    try {
        if (!request)
            throw net::TransportError(net::TransportError::Code::badURL);
        request->transferTimeout = m_times.eventsStall;
        request->deadline = m_times.eventsLimit;
        stream = co_await m_deps.transport.open(std::move(*request), token);
    } catch (...) {
        // No stream: the state polls decide the outcome.
    }
    if (token.isCancelled())
        co_return StreamCancelled{};
    if (!stream)
        co_return StreamFallBack{};
    m_deps.journeys.markRelayEventsConnected();
    if (!RuntimeRequestFrame::isSuccessStatus(stream->status()))
        co_return StreamFallBack{};

    BoundedLineSplitter splitter(maximumEventLineBytes);
    for (;;) {
        std::optional<QByteArray> bytes;
        bool broke = false;
        try {
            bytes = co_await stream->next();
        } catch (...) {
            // A broken stream is not reported: the state polls take over.
            broke = true;
        }
        if (broke)
            break;
        QList<QByteArray> lines;
        if (bytes) {
            lines = splitter.feed(*bytes);
        } else if (std::optional<QByteArray> last = splitter.finish()) {
            lines.append(std::move(*last));
        }
        for (QByteArray &line : lines) {
            const LineEnd end = co_await handleLine(std::move(line), token);
            if (token.isCancelled())
                co_return StreamCancelled{};
            if (end)
                co_return StreamSettled{*end};
        }
        if (!bytes)
            break;
    }
    co_return token.isCancelled() ? StreamEnd(StreamCancelled{}) : StreamEnd(StreamFallBack{});
}

QCoro::Task<LineEnd> Follower::handleLine(QByteArray line, CancellationToken token)
{
    if (!m_sawFirstLine) {
        m_sawFirstLine = true;
        m_deps.journeys.markRelayFirstEvent();
    }
    if (token.isCancelled())
        co_return std::nullopt;
    std::optional<QJsonObject> raw = rawEvent(line);
    if (!raw)
        co_return std::nullopt;
    std::optional<QJsonObject> event = HermesEventNormalization::normalizedHermesEvent(*raw, m_observation.runId);
    if (!event)
        co_return std::nullopt;
    co_return co_await handleEvent(std::move(*raw), std::move(*event), token);
}

QCoro::Task<LineEnd> Follower::handleEvent(QJsonObject raw, QJsonObject event, CancellationToken token)
{
    const QString name = event.value(QStringLiteral("event")).toString();
    const QString &runId = m_observation.runId;
    if (name == QLatin1StringView("message.delta")) {
        const QJsonValue delta = raw.value(QStringLiteral("delta"));
        if (!delta.isString() || delta.toString().isEmpty())
            co_return std::nullopt;
        m_progress.emittedContent = true;
        m_progress.emittedText += delta.toString();
        QJsonObject content = chunks::contentChunk(delta.toString());
        co_await sendChunk(std::move(content), token);
        co_return std::nullopt;
    }
    if (name == QLatin1StringView("run.completed")) {
        co_await announceResolution(token);
        QJsonObject completed = chunks::eventChunk(event);
        co_await sendChunk(std::move(completed), token);
        const QJsonValue output = raw.value(QStringLiteral("output"));
        const std::optional<QString> tail = HermesDurableRunState::unsentOutputSuffix(
            output.isString() ? output.toString() : QString(), m_progress.emittedText);
        if (tail) {
            m_progress.emittedText += *tail;
            QJsonObject content = chunks::contentChunk(*tail);
            co_await sendChunk(std::move(content), token);
        }
        QJsonObject stop = chunks::stopChunk();
        co_await sendChunk(std::move(stop), token);
        QJsonObject result = results::completedResult(runId);
        co_return co_await finish(std::move(result), true, token);
    }
    if (name == QLatin1StringView("run.failed") || name == QLatin1StringView("run.cancelled")) {
        co_await announceResolution(token);
        QJsonObject ended = chunks::eventChunk(event);
        co_await sendChunk(std::move(ended), token);
        QJsonObject result = results::failedResult(QStringLiteral("Hermes ") + name, runId);
        co_return co_await finish(std::move(result), false, token);
    }
    if (name == QLatin1StringView("approval.request")) {
        const bool waitsNoLonger = m_deps.clock.monotonicNow() >= m_approvalDeadline;
        const std::optional<QJsonObject> request =
            HermesEventNormalization::presentableApprovalPayload(event, waitsNoLonger);
        if (!request)
            co_return std::nullopt;
        m_progress.emittedApprovalRequest = true;
        QJsonObject approval = chunks::eventChunk(*request);
        co_await sendChunk(std::move(approval), token);
        QJsonObject result = results::suspendedResult(runId, QStringLiteral("approval.request"));
        co_return co_await finish(std::move(result), true, token);
    }
    if (name == QLatin1StringView("approval.resolved")) {
        if (m_progress.emittedApprovalResolution)
            co_return std::nullopt;
        m_progress.emittedApprovalResolution = true;
    }
    QJsonObject forwarded = chunks::eventChunk(event);
    co_await sendChunk(std::move(forwarded), token);
    co_return std::nullopt;
}

QCoro::Task<void> Follower::sendChunk(QJsonObject chunk, CancellationToken token)
{
    co_await m_deps.sendToolResultChunk(m_observation.requestId, std::move(chunk), token);
}

QCoro::Task<void> Follower::announceResolution(CancellationToken token)
{
    std::optional<QJsonObject> chunk = HermesDurableRunState::approvalResolutionChunk(m_progress, m_observation.runId);
    if (chunk)
        co_await sendChunk(std::move(*chunk), token);
}

QCoro::Task<bool> Follower::finish(QJsonObject result, bool succeeded, CancellationToken token)
{
    co_return co_await RuntimeRequestFrame::answer(m_deps.sendToolResult, m_observation.requestId, std::move(result),
        succeeded, token);
}

QCoro::Task<bool> Follower::poll(CancellationToken token)
{
    const HermesDurableRunStatePolling::Dependencies pollDeps{m_deps.transport, m_deps.clock, m_deps.sendToolResult,
        m_deps.sendToolResultChunk};
    HermesDurableRunStatePolling::Round round;
    round.requestId = m_observation.requestId;
    round.endpoint = m_observation.endpoint;
    round.runId = m_observation.runId;
    round.sessionKey = m_observation.sessionId;
    round.approvalDeadline = m_approvalDeadline;
    round.pollIntervalSeconds = m_observation.pollIntervalSeconds;
    for (;;) {
        std::optional<HermesDurableRunStatePolling::RoundOutcome> outcome;
        std::exception_ptr failure;
        try {
            outcome =
                co_await HermesDurableRunStatePolling::pollHermesDurableRunState(pollDeps, round, m_progress, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (token.isCancelled() || isCancelled(failure))
            co_return false;
        if (failure) {
            QJsonObject result = results::hermesDurableRunFailurePayload(failure, m_observation.runId);
            co_return co_await finish(std::move(result), false, token);
        }
        m_progress = outcome->progress;
        if (outcome->settled)
            co_return *outcome->settled;
        try {
            co_await m_deps.clock.sleep(m_times.pollWait, token);
        } catch (...) {
            co_return false;
        }
        if (token.isCancelled())
            co_return false;
    }
}

} // namespace

QCoro::Task<bool> observeHermesDurableRun(Dependencies deps, Observation observation, CancellationToken token)
{
    const HermesDurableRun::ObservationTimes times =
        HermesDurableRun::observationTimes(observation.pollIntervalSeconds);
    Follower follower(std::move(deps), std::move(observation), times);
    const StreamEnd streamed = co_await follower.followEvents(token);
    if (const auto *settled = std::get_if<StreamSettled>(&streamed))
        co_return settled->succeeded;
    if (std::holds_alternative<StreamCancelled>(streamed))
        co_return false;
    co_return co_await follower.poll(token);
}

} // namespace quorell::HermesDurableRunObservation

namespace quorell::HermesDurableRun {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds longestWait = 24h;

std::chrono::milliseconds durationOf(double seconds)
{
    if (!(seconds > 0))
        return 0ms;
    return std::chrono::milliseconds(qint64(std::min(seconds * 1000.0, double(longestWait.count()))));
}

} // namespace

double pollIntervalSeconds(const QJsonObject &payload)
{
    const QJsonValue interval = payload.value(QStringLiteral("poll_interval_seconds"));
    return interval.isDouble() ? interval.toDouble() : 2.0;
}

ObservationTimes observationTimes(double pollIntervalSeconds)
{
    const std::chrono::milliseconds interval = durationOf(pollIntervalSeconds);
    return {interval, std::max<std::chrono::milliseconds>(30s, interval),
        std::max<std::chrono::milliseconds>(45s, interval), 600s};
}

} // namespace quorell::HermesDurableRun
