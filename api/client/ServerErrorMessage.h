#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class APIError;

// The message of a server error body: the first string of "error_description",
// "error", "detail", "detail"."message" and, only with includesDetailError,
// "detail"."error". Nothing when the body is not a JSON object.
std::optional<QString> serverErrorMessage(const QByteArray &body, bool includesDetailError);

// The error of a status outside 200-299: 401 is unauthorized whatever the
// body; a 409 whose "detail"."error" is "run_key_expired" is runKeyExpired,
// renewable unless "detail"."renewable" is false; the rest httpError with
// the server's message.
APIError errorForStatus(int status, const QByteArray &body, bool includesDetailError);

} // namespace quorell
