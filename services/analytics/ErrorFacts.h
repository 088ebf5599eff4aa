#pragma once

#include "platform/analytics/AnalyticsValue.h"
#include "platform/net/TransportError.h"

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

// What analytics reads of an error: the domain and code it is known by, and
// how a request failed. Never its message, which may quote user data.
struct ErrorFacts
{
    // How an API client request failed; none for any other error.
    enum class APICase { none, networkError, httpError, unauthorized, noAuthToken, other };

    QString domain{};
    qint64 code = 1;
    APICase apiCase = APICase::none;
    // The response status of an httpError.
    std::optional<qint64> statusCode{};
    // The transport error the failure is, or the one a networkError wraps.
    std::optional<net::TransportError::Code> transportCode{};
};

// The facts of any error. An area error is known by its type name; a
// transport error also by its platform code; an error of unknown type by
// "UnknownError". Codes without a better value are 1.
ErrorFacts errorFacts(const std::exception_ptr &error);

// "error_domain" (the domain cut to 100 characters), "error_code" and, for an
// HTTP status failure, "status_code".
AnalyticsParameters analyticsErrorParameters(const std::exception_ptr &error);
AnalyticsParameters analyticsErrorParameters(const ErrorFacts &facts);

} // namespace quorell
