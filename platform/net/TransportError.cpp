#include "platform/net/TransportError.h"

namespace quorell::net {

QString TransportError::message() const
{
    switch (code()) {
    case Code::timedOut:
        return QStringLiteral("The request timed out.");
    case Code::cannotConnectToHost:
        return QStringLiteral("Could not connect to the server.");
    case Code::networkConnectionLost:
        return QStringLiteral("The network connection was lost.");
    case Code::cannotFindHost:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case Code::secureConnectionFailed:
        return QStringLiteral("A secure connection to the server could not be made.");
    case Code::badServerResponse:
        return QStringLiteral("The server sent a response that could not be used.");
    case Code::cannotParseResponse:
        return QStringLiteral("The server’s response could not be read.");
    case Code::badURL:
        return QStringLiteral("The address of the request is not valid.");
    case Code::notConnectedToInternet:
        return QStringLiteral("The Internet connection appears to be offline.");
    case Code::userAuthenticationRequired:
        return QStringLiteral("You need to sign in to do this.");
    case Code::unknown:
        break;
    }
    return QStringLiteral("A network error occurred.");
}

} // namespace quorell::net
