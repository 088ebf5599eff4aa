#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

// What the asset flows (hand-off, fan-out, copies, app sends, share links)
// tell apart of a failure; each flow words these kinds its own way.
struct AssetFlowFailure
{
    enum class Kind {
        // Our own Cancelled: a cancelled task or a request we aborted.
        cancelled,
        // The request or its response was lost on the way (net::TransportError).
        transport,
        // The server answered with an error status (APIError httpError).
        http,
        // No usable sign-in: APIError unauthorized or noAuthToken.
        signInLost,
        // APIError encryptionKeyUnavailable.
        keyUnavailable,
        // Anything else, every other APIError case included.
        other,
    };

    Kind kind = Kind::other;
    // Of an http failure: the status and the server's message, verbatim.
    int statusCode = 0;
    std::optional<QString> serverMessage{};

    static AssetFlowFailure of(const std::exception_ptr &error);

    bool isHttpStatus(int status) const { return kind == Kind::http && statusCode == status; }
    // An http failure whose server message is exactly text.
    bool hasServerMessage(const QString &text) const { return kind == Kind::http && serverMessage == text; }
};

} // namespace quorell
