#pragma once

#include "platform/net/HTTPRequest.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct HermesLocalRunEndpoint;

// The requests this computer sends to a Hermes server for a run it relays.
// Every one is the base URL with path segments appended (each encoded as
// one segment), "Content-Type" "application/json" when it carries a JSON
// body, "Authorization" "Bearer " + the key when a key is given and not
// empty, then the extra headers but any named Authorization, in any letter
// case. Nothing is built for a base URL that does not parse or that
// isAllowedEndpointURL refuses, nor for a key or header that would not go
// out as the one header field it is (a control character, or a name that
// is no HTTP token), so the key never travels unprotected to a public host
// and no header adds lines of its own. Time limits are the caller's.
namespace HermesLocalRunRequests {

std::optional<net::HTTPRequest> hermesServerRequest(const QString &baseUrl, const QByteArray &method,
    const QStringList &segments, const std::optional<QString> &apiKey, const QMap<QString, QString> &headers,
    const std::optional<QByteArray> &jsonBody = std::nullopt);

// "GET" "v1", "runs", run id; nothing for an invalid run id.
std::optional<net::HTTPRequest> runStateRequest(const HermesLocalRunEndpoint &endpoint);
// "GET" "v1", "runs", run id, "events"; nothing for an invalid run id.
std::optional<net::HTTPRequest> eventStreamRequest(const HermesLocalRunEndpoint &endpoint);
// "POST" "v1", "runs", run id, "stop" without a body; nothing for an
// invalid run id.
std::optional<net::HTTPRequest> stopRequest(const HermesLocalRunEndpoint &endpoint);
// "GET" "api", "sessions", the session UUID in lower case, "messages";
// nothing without a session id that is a UUID, or for an invalid run id.
std::optional<net::HTTPRequest> sessionMessagesRequest(const HermesLocalRunEndpoint &endpoint);

} // namespace HermesLocalRunRequests

} // namespace quorell
