/*
 * Maps a transport failure to a sentence for people, a number for reports and a broad category.
 * The three lookups switch on the same code independently, so a code added to the enum has to be
 * placed in each of them. Until then it gets the generic sentence, -1 and the unknown category.
 * The detail shows up in the message alone and affects neither number nor category.
 */
#include "platform/net/TransportError.h"

#include "base/error/ErrorCategory.h"

namespace quorell::net {

namespace {

// There is no default label, so a compiler that checks enum switches can point out a code without
// a sentence. Each sentence has to end in a single full stop, because message() cuts off the last
// character to insert the detail.
QString sentenceOf(TransportError::Code code)
{
    using Code = TransportError::Code;
    switch (code) {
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
    case Code::dataLengthExceedsMaximum:
        return QStringLiteral("The server’s response was larger than the app accepts.");
    case Code::cannotConnectToProxy:
        return QStringLiteral("Could not connect to the proxy.");
    case Code::proxyAuthenticationRequired:
        return QStringLiteral("The proxy asks for a login, and has none it accepts.");
    case Code::proxyRefusedConnection:
        return QStringLiteral("The proxy refused the connection to the server.");
    case Code::proxyUnusable:
        return QStringLiteral("The proxy that is set can’t be used.");
    case Code::unknown:
        break;
    }
    return QStringLiteral("A network error occurred.");
}

} // namespace

QString TransportError::message() const
{
    const QString sentence = sentenceOf(code());
    if (m_detail.isEmpty())
        return sentence;
    // For cannotConnectToProxy with the detail "port 8080" this gives "Could not connect to the
    // proxy (port 8080)."
    return sentence.chopped(1) + QStringLiteral(" (") + m_detail + QStringLiteral(").");
}

// Reports group by these values, so changing one splits a failure from its earlier reports. The
// proxy cases use positive numbers, and not in enum order: proxyRefusedConnection is 313,
// proxyUnusable 312.
qint64 TransportError::errorCode() const
{
    switch (code()) {
    case Code::timedOut:
        return -1001;
    case Code::cannotConnectToHost:
        return -1004;
    case Code::networkConnectionLost:
        return -1005;
    case Code::cannotFindHost:
        return -1003;
    case Code::secureConnectionFailed:
        return -1200;
    case Code::badServerResponse:
        return -1011;
    case Code::cannotParseResponse:
        return -1017;
    case Code::badURL:
        return -1000;
    case Code::notConnectedToInternet:
        return -1009;
    case Code::userAuthenticationRequired:
        return -1013;
    case Code::dataLengthExceedsMaximum:
        return -1103;
    case Code::cannotConnectToProxy:
        return 310;
    case Code::proxyAuthenticationRequired:
        return 311;
    case Code::proxyRefusedConnection:
        return 313;
    case Code::proxyUnusable:
        return 312;
    case Code::unknown:
        break;
    }
    return -1;
}

ErrorCategory TransportError::category() const
{
    switch (code()) {
    case Code::timedOut:
        return ErrorCategory::timeout;
    case Code::notConnectedToInternet:
    case Code::networkConnectionLost:
    case Code::cannotConnectToHost:
    case Code::cannotFindHost:
    case Code::cannotConnectToProxy:
        return ErrorCategory::network;
    // Unlike the other two switches this one has a default, so a new code lands here without a
    // compiler's hint. Of the proxy failures only cannotConnectToProxy counts as network; a login,
    // a refusal or an unusable proxy ends up here, as does a failed TLS connection.
    default:
        return ErrorCategory::unknown;
    }
}

} // namespace quorell::net
