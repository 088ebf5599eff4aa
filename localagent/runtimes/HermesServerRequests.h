#pragma once

#include "localagent/runtimes/RuntimeRequestFrame.h"
#include "platform/net/HTTPRequest.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

class QUuid;

// The requests of a Hermes agent server, each on the frame of
// RuntimeRequestFrame (the base URL's path kept, the key as the bearer,
// then the extra headers, a 60 s transfer timeout); nothing where the frame
// refuses the key or a header. Run ids and session ids are checked by the
// caller; each goes into the path as one segment.
namespace quorell::HermesServerRequests {

using RuntimeRequestFrame::Endpoint;

// Rows per page of a session's messages.
inline constexpr int sessionPageRows = 500;

// "POST" v1/runs with the run payload as given.
std::optional<net::HTTPRequest> createRun(const Endpoint &endpoint, const QJsonObject &payload);
// "GET" v1/runs/<run id>: the run's state.
std::optional<net::HTTPRequest> runState(const Endpoint &endpoint, const QString &runId);
// "POST" v1/runs/<run id>/approval with {"choice", ...}.
std::optional<net::HTTPRequest> approval(const Endpoint &endpoint, const QString &runId, const QJsonObject &body);
// "POST" v1/runs/<run id>/stop, without a body.
std::optional<net::HTTPRequest> stop(const Endpoint &endpoint, const QString &runId);
// "POST" v1/runs/<run id>/steer with {"input"}.
std::optional<net::HTTPRequest> steer(const Endpoint &endpoint, const QString &runId, const QJsonObject &body);
// "GET" v1/runs/<run id>/events, read as server-sent events.
std::optional<net::HTTPRequest> runEvents(const Endpoint &endpoint, const QString &runId);
// "GET" api/sessions/<session id in lower case>/messages; with a page
// offset, the query "order=oldest&include_compacted=true&limit=500&offset=N"
// in place of any query of the base URL.
std::optional<net::HTTPRequest> sessionMessages(const Endpoint &endpoint, const QUuid &sessionId,
    std::optional<int> pageOffset = std::nullopt);

} // namespace quorell::HermesServerRequests
