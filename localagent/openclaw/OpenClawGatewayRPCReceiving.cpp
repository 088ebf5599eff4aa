/*
 * Reads one message after another from a session's socket, checks it and hands it to whoever waits
 * for it: a response to the request with its id, an event to the handshake, to a waiter or into
 * the queue. Handling is awaited before the next read, so frames take effect in the order they
 * came. An error thrown on the way leaves the loop, which then closes the session with it. The
 * response that brings the hello also sets the session's authority and frame limit before its
 * request completes.
 */
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"

#include "base/async/GuardedAwait.h"
#include "base/text/UTF8.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/openclaw/OpenClawGatewayDeviceTokenStore.h"
#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include <QtCore/QJsonDocument>

#include <algorithm>
#include <limits>
#include <utility>

namespace quorell {

namespace {

using ToolCallArguments::stringArgument;

[[noreturn]] void throwOpenClawInvalidFrame()
{
    throw OpenClawGatewayRPCError(openclawerror::InvalidFrame{});
}

// The JSON object of one message, measured before it is parsed.
QJsonObject openClawInboundObject(const OpenClawGatewayMessage &message, qint64 frameLimit)
{
    QByteArray utf8;
    if (const auto *text = std::get_if<QString>(&message)) {
        // The limit counts UTF-8 bytes, not characters: ten "é" measure 20.
        utf8 = text->toUtf8();
    } else {
        utf8 = std::get<QByteArray>(message);
        // An oversized message skips the UTF-8 check and fails the size test just below, with the
        // same error.
        if (utf8.size() <= frameLimit && !text::strictUtf8(utf8, text::InitialBom::kept))
            throwOpenClawInvalidFrame();
    }
    if (utf8.size() > frameLimit)
        throwOpenClawInvalidFrame();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &parseError);
    // An array is valid JSON at the top level but no frame, so it is refused as well.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throwOpenClawInvalidFrame();
    return document.object();
}

// The rejection an "ok" false response carries in its "error".
openclawerror::RequestRejected openClawRejection(const QJsonValue &error)
{
    // Starts from the defaults, and a missing or mistyped member leaves them:
    // {"code":"BUSY","retryable":"yes"} gives BUSY and not retryable.
    openclawerror::RequestRejected rejection;
    if (!error.isObject())
        return rejection;
    const QJsonObject object = error.toObject();
    if (const std::optional<QString> code = stringArgument(object, QLatin1StringView("code")))
        rejection.code = *code;
    if (const QJsonValue retryable = object.value(QLatin1StringView("retryable")); retryable.isBool())
        rejection.retryable = retryable.toBool();
    if (const QJsonValue details = object.value(QLatin1StringView("details")); details.isObject()) {
        // connect() compares this code to tell a refused device token from other rejections.
        rejection.detailCode = stringArgument(details.toObject(), QLatin1StringView("code"));
        rejection.restartReason = stringArgument(details.toObject(), QLatin1StringView("reason"));
    }
    return rejection;
}

} // namespace

QCoro::Task<void> OpenClawGatewayRPCClient::receiveLoop(QPointer<OpenClawGatewayRPCClient> self,
    std::shared_ptr<OpenClawGatewaySocket> socket, quint64 generation, CancellationToken token)
{
    std::optional<OpenClawGatewayRPCError> failure;
    try {
        for (;;) {
            if (token.isCancelled() || !self)
                co_return;
            const OpenClawGatewayMessage message = co_await socket->receive();
            // Repeated after the wait because the client may have gone meanwhile, and the next
            // lines use self.
            if (token.isCancelled() || !self)
                co_return;
            OpenClawGatewayFrame frame;
            // The limit is read anew for each message, so the first one after the hello is
            // measured by the gateway's limit.
            frame.value = openClawInboundObject(message, self->m_inboundFrameLimit);
            co_await self->handleFrame(std::move(frame), generation);
        }
    } catch (const OpenClawGatewayRPCError &error) {
        failure = error;
    } catch (...) {
        // The transport failed or the connection ended.
        failure = OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
    }
    // Reached only through a catch block, as the other ways out return, so failure holds a value.
    // The generation test keeps an old loop from closing a newer session.
    if (self && self->m_generation == generation && self->m_socket)
        self->close(*failure);
}

QCoro::Task<void> OpenClawGatewayRPCClient::handleFrame(OpenClawGatewayFrame frame, quint64 generation)
{
    // A frame of an ended session is dropped quietly; throwing would report an error for something
    // that no longer matters.
    if (generation != m_generation || !m_socket)
        co_return;
    // A missing type matches neither name and falls through to invalidFrame, which ends the
    // session.
    const QJsonValue type = frame.value.value(QLatin1StringView("type"));
    if (type == QLatin1StringView("event"))
        handleEvent(frame);
    else if (type == QLatin1StringView("res"))
        co_await handleResponse(std::move(frame), generation);
    else
        throwOpenClawInvalidFrame();
}

void OpenClawGatewayRPCClient::handleEvent(const OpenClawGatewayFrame &frame)
{
    const std::optional<QString> event = stringArgument(frame.value, QLatin1StringView("event"));
    if (!event || event->isEmpty())
        throwOpenClawInvalidFrame();
    // The frame is stored as well as handed over, for a challenge that comes before awaitChallenge
    // runs. The waiter is cleared as it is completed, so a second challenge cannot complete it
    // again.
    if (*event == QLatin1StringView("connect.challenge")) {
        // Neither numbered nor queued: only the handshake reads it.
        m_challenge = frame;
        if (m_challengeWaiter)
            std::exchange(m_challengeWaiter, std::nullopt)->complete(frame);
        return;
    }
    // Events without a number leave the last one untouched: 7, unnumbered, 8 is no gap.
    if (frame.value.contains(QLatin1StringView("seq"))) {
        const std::optional<qint64> sequence = gatewayNonNegativeInteger(frame.value.value(QLatin1StringView("seq")));
        if (!sequence)
            throwOpenClawInvalidFrame();
        // A repeat or a step back is a gap too.
        if (m_lastOuterSequence
            && (*m_lastOuterSequence == std::numeric_limits<qint64>::max() || *sequence != *m_lastOuterSequence + 1)) {
            // The first number of a session is taken as it is; after 7 only 8 passes, and 7 or 9
            // lands here. The maximum is tested first because adding 1 to it would overflow.
            close(OpenClawGatewayRPCError(openclawerror::SequenceGap{}));
            return;
        }
        m_lastOuterSequence = sequence;
    }
    if (!m_eventWaiters.isEmpty()) {
        // A waiter gets the event directly, bypassing the queue, so order holds only as long as
        // nobody waits while events are queued.
        m_eventWaiters.takeFirst().complete(frame);
    } else if (m_queuedEvents.size() < eventQueueCapacity) {
        m_queuedEvents.append(frame);
    } else {
        // With 128 events queued the next one ends the session, rather than being dropped and
        // leaving a silent hole.
        close(OpenClawGatewayRPCError(openclawerror::EventQueueOverflow{}));
    }
}

QCoro::Task<void> OpenClawGatewayRPCClient::handleResponse(OpenClawGatewayFrame frame, quint64 generation)
{
    const std::optional<QString> id = stringArgument(frame.value, QLatin1StringView("id"));
    const QJsonValue ok = frame.value.value(QLatin1StringView("ok"));
    if (!id || id->isEmpty() || !ok.isBool())
        throwOpenClawInvalidFrame();
    RequestKey key;
    key.id = *id;
    key.generation = generation;
    // Answering takes the key out, so a second response to the same request is as invalid as an
    // unknown id.
    if (!m_pending.contains(key))
        throwOpenClawInvalidFrame();
    if (!ok.toBool()) {
        // Fails this request alone; the session and the other waiters go on.
        m_pending.take(key).fail(
            OpenClawGatewayRPCError(openClawRejection(frame.value.value(QLatin1StringView("error")))));
        co_return;
    }

    const QJsonValue payload = frame.value.value(QLatin1StringView("payload"));
    if (!m_hello && payload.isObject()
        && payload.toObject().value(QLatin1StringView("type")) == QLatin1StringView("hello-ok")) {
        std::optional<Hello> hello;
        try {
            hello = parseHello(payload.toObject());
        } catch (const OpenClawGatewayRPCError &error) {
            // The request is taken out and failed first, then close fails the waiters that remain.
            m_pending.take(key).fail(error);
            close(error);
            co_return;
        }
        m_hello = hello->authority;
        // A gateway limit of 1000000 is used as it is; 50000000 is cut to 26214400.
        m_inboundFrameLimit = std::min(hello->maxPayload, defaultInboundFrameLimit);
        if (m_connectedEndpoint && hello->deviceToken && !hello->deviceToken->isEmpty()) {
            // The waiter stays registered meanwhile, so a close fails it.
            const QPointer<OpenClawGatewayRPCClient> self(this);
            const OpenClawGatewayDeviceTokenStore tokens = m_deps.deviceTokens;
            OpenClawGatewayDeviceToken issued;
            issued.token = *hello->deviceToken;
            issued.scopes = hello->scopes;
            // A copy, because the member can change while the token is being saved.
            const QUrl endpoint = *m_connectedEndpoint;
            const QString tokenRole(role);
            co_await guarded(self, tokens.save(std::move(issued), endpoint, tokenRole));
            // A close or a new session during the save has already failed this waiter, so there is
            // nothing left to complete.
            if (self->m_generation != generation || !self->m_pending.contains(key))
                co_return;
        }
    }
    m_pending.take(key).complete(frame);
}

} // namespace quorell
