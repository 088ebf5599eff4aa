#pragma once

#include "platform/net/HTTPRequest.h"

#include <optional>

namespace quorell {

struct HermesLocalRunEndpoint;

// The requests a relayed run makes of its Hermes server, built by
// HermesServerRequests from the run's record. Nothing is built for a base
// URL that does not parse or that isAllowedEndpointURL refuses, for a run id
// that is not valid, nor where the request frame refuses the key or a
// header, so the key never travels unprotected to a public host. Time limits
// are the caller's.
namespace HermesLocalRunRequests {

// "GET" "v1", "runs", run id.
std::optional<net::HTTPRequest> runStateRequest(const HermesLocalRunEndpoint &endpoint);
// "GET" "v1", "runs", run id, "events".
std::optional<net::HTTPRequest> eventStreamRequest(const HermesLocalRunEndpoint &endpoint);
// "POST" "v1", "runs", run id, "stop" without a body.
std::optional<net::HTTPRequest> stopRequest(const HermesLocalRunEndpoint &endpoint);
// "GET" "api", "sessions", the session UUID in lower case, "messages";
// nothing without a session id that is a UUID.
std::optional<net::HTTPRequest> sessionMessagesRequest(const HermesLocalRunEndpoint &endpoint);

} // namespace HermesLocalRunRequests

} // namespace quorell
