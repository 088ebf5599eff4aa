#include "services/turnstream/TurnRunner.h"

#include "api/client/APIError.h"
#include "models/turn/TurnRendererState.h"
#include "models/turn/TurnStreamWireFormat.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPStream.h"

#include <utility>

namespace quorell {

namespace {

// The body's chunks. The stream stays the load's: a pull still waiting when
// the load drops it ends by itself.
TurnRunner::ByteSource finishedTurnBytes(net::HTTPStream &stream)
{
    return [body = &stream] { return body->next(); };
}

QCoro::Task<bool> collectFinishedTurnEventInto(QByteArrayView text, FinishedTurn &collected)
{
    co_return TurnRunner::collectFinishedTurnEvent(text, collected);
}

TurnRunner::EventHandler finishedTurnCollector(FinishedTurn &collected)
{
    return [&collected](QByteArrayView text) { return collectFinishedTurnEventInto(text, collected); };
}

} // namespace

QCoro::Task<FinishedTurn> TurnRunner::loadFinishedTurn(QString turnId, CancellationToken token) const
{
    const StreamCredentials credentials = co_await streamCredentials();
    const std::optional<QUrl> address = streamAddress(turnId, 0);
    if (!address)
        throw APIError(apierror::InvalidURL{});
    token.throwIfCancelled();
    net::HTTPRequest request = streamRequest(*address, credentials);
    const std::unique_ptr<net::HTTPStream> body =
        co_await sendStreamRequest(std::move(request), m_dependencies.sharedSession, token);
    if (!body)
        co_return FinishedTurn();

    FinishedTurn collected;
    ByteSource bytes = finishedTurnBytes(*body);
    EventHandler handler = finishedTurnCollector(collected);
    QCoro::Task<bool> streaming = streamEvents(std::move(bytes), std::move(handler), m_dependencies.journeys, token);
    co_await std::move(streaming);
    // A cancelled load is no partial success: what was read may stop anywhere.
    token.throwIfCancelled();
    if (!collected.first)
        throw APIError(apierror::InvalidResponse{});
    co_return collected;
}

bool TurnRunner::collectFinishedTurnEvent(QByteArrayView text, FinishedTurn &collected)
{
    // A data line belongs to the "event:" line before it in the same event.
    QByteArrayView eventName;
    for (const SSEField &field : sseFields(text)) {
        if (field.kind == SSEField::Kind::event) {
            eventName = field.value;
            continue;
        }
        const std::optional<TurnStreamEventName> name = turnStreamEventName(eventName);
        if (name == TurnStreamEventName::catchup) {
            const auto snapshot = std::get<TurnStateSnapshot>(decodeTurnStreamData(*name, field.value));
            if (!collected.first)
                collected.first = snapshot;
            collected.last = snapshot;
            // A running turn that no other turn continues has nothing more
            // to tell yet.
            if (!isTerminalTurnStatus(snapshot.status) && !snapshot.continuedByTurnId)
                return true;
        } else if (name == TurnStreamEventName::fact) {
            collected.facts.append(std::get<TurnFact>(decodeTurnStreamData(*name, field.value)));
        }
    }
    return false;
}

} // namespace quorell
