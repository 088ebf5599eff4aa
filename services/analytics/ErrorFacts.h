#pragma once

#include "platform/analytics/AnalyticsValue.h"

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

// What analytics reads of an error: the domain and code it is known by, and
// the status a server answered with. Never its message, which may quote user
// data.
struct ErrorFacts
{
    QString domain{};
    qint64 code = 1;
    std::optional<int> statusCode{};
};

// The facts of any error, as the error gives them (its type name, code and
// HTTP status); an exception that is no area error is "UnknownError", code 1.
ErrorFacts errorFacts(const std::exception_ptr &error);

// "error_domain" (the domain cut to 100 characters), "error_code" and, for an
// HTTP status failure, "status_code".
AnalyticsParameters analyticsErrorParameters(const std::exception_ptr &error);
AnalyticsParameters analyticsErrorParameters(const ErrorFacts &facts);

} // namespace quorell
