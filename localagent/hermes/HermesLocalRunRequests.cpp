/*
 * Turns a run's record into the HTTP requests made about that run. Each builder first passes the
 * record through serverOf(), which checks the base URL and the run id, and then hands the
 * resulting endpoint to HermesServerRequests; a refusal at either step comes back as an empty
 * optional.
 */
#include "localagent/hermes/HermesLocalRunRequests.h"

#include "base/text/UUID.h"
#include "localagent/hermes/HermesLocalRunEndpoint.h"
#include "localagent/runtimes/HermesRunId.h"
#include "localagent/runtimes/HermesServerRequests.h"

#include <QtCore/QUrl>
#include <QtCore/QUuid>

namespace quorell::HermesLocalRunRequests {

namespace {

// The server of the record, when a request about its run may be made.
std::optional<RuntimeRequestFrame::Endpoint> serverOf(const HermesLocalRunEndpoint &endpoint)
{
    // The URL returned by the check is the one used from here on, not the record's text.
    const std::optional<QUrl> baseUrl = RuntimeRequestFrame::allowedBaseUrl(endpoint.baseUrl);
    // The run id is checked here even for the session request, which does not send it: a record
    // with a bad run id yields no request at all.
    if (!baseUrl || !HermesRunId::isValidHermesRunId(endpoint.runId))
        return std::nullopt;
    return RuntimeRequestFrame::Endpoint{.baseUrl = *baseUrl, .apiKey = endpoint.apiKey, .headers = endpoint.headers};
}

} // namespace

std::optional<net::HTTPRequest> runStateRequest(const HermesLocalRunEndpoint &endpoint)
{
    const std::optional<RuntimeRequestFrame::Endpoint> server = serverOf(endpoint);
    return server ? HermesServerRequests::runState(*server, endpoint.runId) : std::nullopt;
}

std::optional<net::HTTPRequest> eventStreamRequest(const HermesLocalRunEndpoint &endpoint)
{
    const std::optional<RuntimeRequestFrame::Endpoint> server = serverOf(endpoint);
    return server ? HermesServerRequests::runEvents(*server, endpoint.runId) : std::nullopt;
}

std::optional<net::HTTPRequest> stopRequest(const HermesLocalRunEndpoint &endpoint)
{
    const std::optional<RuntimeRequestFrame::Endpoint> server = serverOf(endpoint);
    return server ? HermesServerRequests::stop(*server, endpoint.runId) : std::nullopt;
}

std::optional<net::HTTPRequest> sessionMessagesRequest(const HermesLocalRunEndpoint &endpoint)
{
    const std::optional<RuntimeRequestFrame::Endpoint> server = serverOf(endpoint);
    // The session id is optional in the record, so its presence is tested before it is
    // dereferenced.
    if (!server || !endpoint.sessionId || !text::isUuid(*endpoint.sessionId))
        return std::nullopt;
    // Passing a QUuid instead of the text makes ids that differ only in letter case give the same
    // request.
    return HermesServerRequests::sessionMessages(*server, QUuid(*endpoint.sessionId));
}

} // namespace quorell::HermesLocalRunRequests
