#pragma once

#include "platform/net/TransportError.h"
#include "services/analytics/AnalyticsVocabulary.h"

#include <exception>
#include <optional>

namespace quorell {

struct ErrorFacts;

// The category of a transport failure: timeout, network, else unknown (also
// when there is none).
AnalyticsFailureCategory failureCategoryForTransport(std::optional<net::TransportError::Code> code);
// The category of a failed request by how it failed: HTTP status, sign-in,
// transport.
AnalyticsFailureCategory failureCategoryForFacts(const ErrorFacts &facts);
// The category of any error; never fails, unknown when nothing fits.
AnalyticsFailureCategory analyticsFailureCategory(const std::exception_ptr &error);
// The category of a provider health check or key probe, by its status and
// details.
AnalyticsFailureCategory failureCategoryForHealthStatus(const QString &status, const TextMap &details);

} // namespace quorell
