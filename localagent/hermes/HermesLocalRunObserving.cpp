/*
 * Watches the run until it has ended, switching between polls of its state and its event stream.
 * observe drives both; pollRunState and streamEvents tell it whether the run is over, and what
 * they see goes through enqueue. Both paths share m_pendingApproval, so an approval relayed by one
 * is not relayed again by the other. They also share fetchSessionAnswer, which supplies the answer
 * when a run completed without one. Failures become a retry or a return to polling, while
 * Cancelled passes up to observe, and the token is checked after each wait before the run's
 * members are used again.
 */
#include "localagent/hermes/HermesLocalRun.h"

#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/text/UTF8.h"
#include "base/text/Whitespace.h"
#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/hermes/HermesLocalRunRequests.h"
#include "localagent/hermes/HermesRunEventMapping.h"
#include "localagent/inference/BoundedLineSplitter.h"
#include "localagent/runtimes/HermesSessionRecoveryError.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <memory>

namespace quorell {

namespace {

namespace mapping = HermesRunEventMapping;

constexpr qsizetype maximumStreamLineBytes = 1'048'576;
constexpr std::chrono::seconds pauseAfterStream{2};
constexpr int longestPollPauseSeconds = 30;

// The session's answer when it has one that goes on from what was shown,
// checked against the whole answer, not its cut; else nothing.
std::optional<QString> recoveredAnswer(const HermesSessionRecovery::SessionResult &session, const QString &shown)
{
    // An answer that does not fit the shown text counts as no answer, not as a failed read, so it
    // causes no retry.
    try {
        return HermesSessionRecovery::recoveredSessionAnswer(session, shown);
    } catch (const HermesSessionRecoveryError &) {
        return std::nullopt;
    }
}

// The JSON object of one "data:" line of the event stream.
std::optional<QJsonObject> streamLineObject(QByteArrayView bytes)
{
    // Bytes that are not valid UTF-8 cost only this line; the stream goes on.
    const std::optional<QString> decoded = text::strictUtf8(bytes, text::InitialBom::dropped);
    if (!decoded)
        return std::nullopt;
    const QString line = text::trimWhitespaceAndNewlines(*decoded);
    // Blank lines and other stream fields are skipped. Each data line must hold a whole object,
    // since lines are not joined.
    if (!line.startsWith(QLatin1StringView("data:")))
        return std::nullopt;
    // Five is the length of "data:", so "data: {}" leaves "{}".
    const QString data = text::trimWhitespaceAndNewlines(QStringView(line).sliced(5).toString());
    return RuntimeRequestFrame::jsonObjectBody(data.toUtf8());
}

} // namespace

QCoro::Task<void> HermesLocalRun::observe(bool resuming, CancellationToken token)
{
    const QPointer<HermesLocalRun> self(this);
    Clock &clock = m_deps.clock;
    try {
        token.throwIfCancelled();
        int attempt = 0;
        // A resumed run may have ended or moved on unwatched, so it is polled first; a fresh one
        // goes straight to its stream.
        bool polls = resuming;
        for (;;) {
            if (polls) {
                const PollOutcome outcome = co_await guarded(self, pollRunState(token));
                token.throwIfCancelled();
                if (outcome == PollOutcome::finished)
                    break;
                if (outcome == PollOutcome::retry) {
                    ++attempt;
                    // The pause grows by two seconds with each failed poll in a row: 2, 4, 6 and
                    // so on, reaching 30 at the fifteenth.
                    const std::chrono::seconds pause(std::min(2 * attempt, longestPollPauseSeconds));
                    co_await guarded(self, clock.sleep(pause, token));
                    token.throwIfCancelled();
                    continue;
                }
            }
            // Reached with a live poll or without one; either way the next failure starts again at
            // the shortest pause.
            attempt = 0;
            const bool ended = co_await guarded(self, streamEvents(token));
            token.throwIfCancelled();
            if (ended)
                break;
            co_await guarded(self, clock.sleep(pauseAfterStream, token));
            token.throwIfCancelled();
            // From here on a poll comes before each new stream, to catch an end or an approval
            // that fell between streams.
            polls = true;
        }
    } catch (const Cancelled &) {
        // A cancelled loop leaves the run as it is.
        co_return;
    }
    // Only the breaks lead here, that is, when the run is over.
    endObserving();
}

void HermesLocalRun::endObserving()
{
    m_isObserving = false;
    // With facts still queued or in a push, the relay stays open so that they can be delivered.
    if (m_pending.isEmpty() && !isPushing())
        finish();
}

QCoro::Task<HermesLocalRun::PollOutcome> HermesLocalRun::pollRunState(CancellationToken token)
{
    std::optional<net::HTTPRequest> request = HermesLocalRunRequests::runStateRequest(m_endpoint);
    // The endpoint never changes, so trying again would not produce a request either.
    if (!request)
        co_return PollOutcome::finished;
    request->transferTimeout = m_deps.requestTimeout;
    const QPointer<HermesLocalRun> self(this);
    net::HTTPTransport &transport = m_deps.transport;
    net::HTTPResponse response;
    try {
        response = co_await guarded(self, transport.send(std::move(*request), token));
    } catch (const Cancelled &) {
        // Must stand before the catch-all, which would otherwise turn a cancellation into another
        // poll.
        throw;
    } catch (...) {
        co_return PollOutcome::retry;
    }
    token.throwIfCancelled();
    // The server does not know the run, so there is nothing left to poll. This ends the observing
    // without queueing an event.
    if (response.status == 404)
        co_return PollOutcome::finished;
    if (!RuntimeRequestFrame::isSuccessStatus(response.status))
        co_return PollOutcome::retry;
    const std::optional<QJsonObject> body = RuntimeRequestFrame::jsonObjectBody(response.body);
    if (!body)
        co_return PollOutcome::retry;
    const QJsonObject snapshot = *body;

    std::optional<QString> answer;
    // The answer is fetched before the snapshot is mapped. If that fails, nothing of this snapshot
    // has been queued, and the next poll handles it as a whole.
    if (mapping::wantsSessionAnswer(snapshot)) {
        try {
            answer = co_await guarded(self, fetchSessionAnswer(token));
        } catch (const Cancelled &) {
            throw;
        } catch (...) {
            co_return PollOutcome::retry;
        }
        token.throwIfCancelled();
    }
    // The flag goes in and comes back updated. There is no wait between this call and the last
    // enqueue, so the flag and the queued events change together.
    const mapping::RunStateEvents result = mapping::runStateEvents(snapshot, m_endpoint.runId, m_pendingApproval,
        isApprovalDetailDeadlinePassed(), answer);
    m_pendingApproval = result.approvalPending;
    for (const QJsonObject &event : result.events)
        enqueue(event);
    co_return result.terminal ? PollOutcome::finished : PollOutcome::live;
}

QCoro::Task<bool> HermesLocalRun::streamEvents(CancellationToken token)
{
    std::optional<net::HTTPRequest> request = HermesLocalRunRequests::eventStreamRequest(m_endpoint);
    // False means only that the end was not seen; observe then pauses and polls.
    if (!request)
        co_return false;
    request->transferTimeout = m_deps.streamStallTimeout;
    request->deadline = m_deps.streamTimeLimit;
    const QPointer<HermesLocalRun> self(this);
    net::HTTPTransport &transport = m_deps.transport;
    const QString runId = m_endpoint.runId;
    std::unique_ptr<net::HTTPStream> stream;
    try {
        stream = co_await guarded(self, transport.open(std::move(*request), token));
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        co_return false;
    }
    token.throwIfCancelled();
    if (!RuntimeRequestFrame::isSuccessStatus(stream->status()))
        co_return false;

    // Lives outside the loop because a line may be spread over several chunks; the part received
    // so far waits in it.
    BoundedLineSplitter splitter(maximumStreamLineBytes);
    for (;;) {
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await guarded(self, stream->next());
        } catch (const Cancelled &) {
            throw;
        } catch (...) {
            co_return false;
        }
        token.throwIfCancelled();
        QList<QByteArray> lines;
        // No bytes means the stream has closed. A last line without a line break is still handled
        // before the function returns.
        if (bytes) {
            lines = splitter.feed(*bytes);
        } else if (std::optional<QByteArray> last = splitter.finish()) {
            lines.append(std::move(*last));
        }
        for (const QByteArray &line : std::as_const(lines)) {
            const std::optional<QJsonObject> raw = streamLineObject(line);
            if (!raw)
                continue;
            std::optional<QJsonObject> event = mapping::normalizedStreamEvent(*raw, runId);
            if (!event)
                continue;
            // Each event is awaited before the next line is read, which keeps the facts in stream
            // order.
            const StreamEventOutcome outcome = co_await guarded(self, handleStreamEvent(std::move(*event), token));
            token.throwIfCancelled();
            if (outcome == StreamEventOutcome::finished)
                co_return true;
            if (outcome == StreamEventOutcome::stopStream)
                co_return false;
        }
        // A closed stream does not prove that the run ended; the next poll decides.
        if (!bytes)
            co_return false;
    }
}

QCoro::Task<HermesLocalRun::StreamEventOutcome> HermesLocalRun::handleStreamEvent(QJsonObject event,
    CancellationToken token)
{
    const QString kind = mapping::eventKind(event);
    if (kind == QLatin1StringView("message.delta")) {
        // Collected even when no preview is shown, because fetchSessionAnswer checks the session's
        // answer against it.
        m_emittedText += event.value(QLatin1StringView("delta")).toString();
        showText();
        enqueue(std::move(event));
    } else if (kind == QLatin1StringView("tool.started")) {
        ++m_toolStarts;
        showText();
        enqueue(std::move(event));
    } else if (kind == QLatin1StringView("approval.request")) {
        // While one approval is pending, further requests are dropped, not queued.
        if (!m_pendingApproval) {
            std::optional<QJsonObject> prompt =
                HermesEventNormalization::presentableApprovalPayload(event, isApprovalDetailDeadlinePassed());
            // A prompt held back leaves the flag unset, so a later event or poll can still relay
            // the approval.
            if (prompt) {
                m_pendingApproval = true;
                enqueue(std::move(*prompt));
            }
        }
    } else if (kind == QLatin1StringView("approval.resolved")) {
        m_pendingApproval = false;
        enqueue(std::move(event));
    } else if (kind == QLatin1StringView("run.completed")) {
        // The key alone decides: an output that is present but null or empty also ends the run
        // here.
        if (event.contains(QLatin1StringView("output"))) {
            enqueue(std::move(event));
            co_return StreamEventOutcome::finished;
        }
        const QPointer<HermesLocalRun> self(this);
        std::optional<QString> answer;
        try {
            answer = co_await guarded(self, fetchSessionAnswer(token));
        } catch (const Cancelled &) {
            throw;
        } catch (...) {
            // The completion event is not queued; observe polls next and meets the ended run
            // again, which retries the session.
            co_return StreamEventOutcome::stopStream;
        }
        token.throwIfCancelled();
        // An answer found replaces the event; without one the event goes on as it came.
        enqueue(answer ? mapping::sessionAnswerEvent(*answer, m_endpoint.runId) : std::move(event));
        co_return StreamEventOutcome::finished;
    } else if (kind == QLatin1StringView("run.failed") || kind == QLatin1StringView("run.cancelled")) {
        enqueue(std::move(event));
        co_return StreamEventOutcome::finished;
    } else {
        enqueue(std::move(event));
    }
    co_return StreamEventOutcome::continueStream;
}

QCoro::Task<std::optional<QString>> HermesLocalRun::fetchSessionAnswer(CancellationToken token)
{
    // A copy, so the callable lasts as long as this coroutine even if the run is destroyed while
    // it waits.
    const SessionReader read = m_deps.readSession;
    std::optional<net::HTTPRequest> request = HermesLocalRunRequests::sessionMessagesRequest(m_endpoint);
    // Without a way to read the session, or once it kept failing, the run's
    // end goes on as it came.
    if (!request || !read || m_sessionAnswerFailures >= maximumSessionAnswerFailures)
        co_return std::nullopt;
    request->transferTimeout = m_deps.requestTimeout;
    const QPointer<HermesLocalRun> self(this);
    HermesSessionRecovery::SessionResult session;
    try {
        session = co_await guarded(self, read(std::move(*request), token));
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        // Cancellation is not counted. After the fifth failure the next call returns nothing
        // above, so a broken session cannot hold back the run's end forever.
        ++m_sessionAnswerFailures;
        throw;
    }
    token.throwIfCancelled();
    // The reader can also report a failure as a normal result; throwing makes the callers treat it
    // like a failed request.
    if (session.result.value(QLatin1StringView("status")) == QJsonValue(QStringLiteral("error"))) {
        ++m_sessionAnswerFailures;
        throw net::TransportError(net::TransportError::Code::cannotConnectToHost);
    }
    // May still be nothing, which is a completed read and leaves the failure count alone.
    co_return recoveredAnswer(session, m_emittedText);
}

} // namespace quorell
