#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// One "tool_call" of the relay, as the dispatcher receives it.
struct LocalAgentToolCall
{
    // The backend's id of the call; every result and chunk carries it back.
    QString requestId{};
    // "payload"."tool_name", compared exactly.
    QString toolName{};
    // "payload"."args", whole.
    QJsonObject arguments{};
    // "payload"."metadata"."user_id", when it is a string.
    std::optional<QString> userId{};
};

// Runs one tool call to its end, answering it through the service's
// senders; the token fires on "tool_cancel" and on a disconnect that stops
// the work. Never throws.
using LocalAgentToolCallHandler = std::function<QCoro::Task<void>(LocalAgentToolCall call, CancellationToken token)>;

// Which message of a request an outbound payload is.
enum class LocalAgentPayloadStage {
    // A streamed chunk ("tool_result_chunk").
    response,
    // The final result ("tool_result").
    final,
};

// Turns the payload of a request whose arguments came in an envelope into
// what leaves the machine: its sealed envelope, or the payload unchanged
// when the request's envelope was refused. Asked only for such requests,
// one message at a time. Never throws.
using LocalAgentOutboundSealing =
    std::function<QCoro::Task<QJsonObject>(QString requestId, QJsonObject payload, LocalAgentPayloadStage stage)>;

} // namespace quorell
