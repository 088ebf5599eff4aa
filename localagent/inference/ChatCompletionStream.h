#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class Clock;
namespace net {
class HTTPTransport;
}

// The body of a chat-completions request made of a tool call's payload:
// the payload itself, or a copy whose "model" is "openclaw" when the
// payload names "openclaw-agent" or "openclaw-default" in any letter case.
QJsonObject chatCompletionRequestBody(const QJsonObject &payload);

// Relays a chat-completions stream from a model server that only this
// computer reaches: "POST" to the base URL + "v1", "chat", "completions"
// (appended as path segments), with the key of "api_key" as a bearer token
// when it is not empty. Every "data:" line of the reply that holds a JSON
// object goes to the backend as one chunk of the tool call, in the server's
// order, each sent before the next line is read; "[DONE]" or the end of the
// body closes the call with {"status": "success"}. The reply is read line by
// line and never held whole; a line longer than maximumLineBytes is left
// out. Every failure answers {"status": "error", "error": text}; a cancelled
// call answers nothing.
class ChatCompletionStream
{
public:
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;
    using ChunkSender = std::function<QCoro::Task<bool>(QString requestId, QJsonObject chunk, CancellationToken)>;

    static constexpr qsizetype maximumLineBytes = 1'048'576;

    struct Dependencies
    {
        net::HTTPTransport &transport;
        Clock &clock;
        ResultSender sendToolResult;
        ChunkSender sendToolResultChunk;
        // How long the transfer may stall, and how long the whole exchange
        // may last, before the call fails as timed out.
        std::chrono::milliseconds transferTimeout{std::chrono::seconds(60)};
        std::chrono::milliseconds timeLimit{std::chrono::seconds(600)};
    };

    explicit ChatCompletionStream(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    // True once the stream ended and its success result was handed over;
    // false after an error result and when cancelled. baseUrl, and the
    // "base_url" text of arguments it was read from, must pass
    // isAllowedEndpointURL ("Blocked provider endpoint" otherwise); body is
    // sent as it is (see chatCompletionRequestBody); arguments give
    // "api_key". Never throws.
    QCoro::Task<bool> streamChatCompletion(QString requestId, QUrl baseUrl, QJsonObject body, QJsonObject arguments,
        CancellationToken token = {});

private:
    Dependencies m_deps;
};

} // namespace quorell
