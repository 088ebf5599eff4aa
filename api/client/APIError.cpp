/*
 * Turns the client's error cases into display text, an HTTP status and a broad category, and
 * answers questions about a caught exception_ptr. Everything is worked out from the stored case on
 * each call. The two free functions look only at the HTTPError case, so an APIError of another
 * case gives them false or nothing.
 */
#include "api/client/APIError.h"

#include "base/error/AreaError.h"
#include "base/error/Error.h"
#include "base/error/ErrorCategory.h"

namespace quorell {

QString APIError::message() const
{
    using namespace apierror;
    // The visitor needs a handler for each alternative of apierror::Case; one added there without
    // a handler here does not compile.
    return std::visit(
        Overloaded{
            [](const NetworkError &c) {
                // underlying may be null; the text then ends after the prefix.
                return QStringLiteral("Network error: ") + (c.underlying ? c.underlying->message() : QString());
            },
            [](const HTTPError &c) {
                // Both values go into one arg call, so a "%1" inside the server's message stays as
                // text, where chained calls would replace it. Status 404 with no message gives
                // "HTTP 404: Unknown error".
                return QStringLiteral("HTTP %1: %2")
                    .arg(QString::number(c.statusCode), c.message.value_or(QStringLiteral("Unknown error")));
            },
            [](const DecodingError &c) {
                return QStringLiteral("Failed to decode response: ")
                    + (c.underlying ? c.underlying->message() : QString());
            },
            [](const UnsupportedDecodeMode &c) { return c.text; },
            [](const InvalidPathSegment &c) {
                return QStringLiteral("Unable to encode URL path segment: ") + c.segment;
            },
            [](const InvalidMimeType &c) { return QStringLiteral("Invalid MIME type: ") + c.mimeType; },
            [](const RunKeyExpired &c) {
                return c.renewable
                    ? QStringLiteral("Your answer wasn't sent: this run's encryption key expired after 24 hours. "
                                     "Answer from a device signed in with your encryption key, or stop the run.")
                    : QStringLiteral("Your answer wasn't sent: this run's encryption key expired after 24 hours "
                                     "and can't be renewed. Stop the run and send your message again.");
            },
            [](const InvalidURL &) { return QStringLiteral("Invalid URL"); },
            [](const InvalidResponse &) { return QStringLiteral("Invalid server response"); },
            [](const Unauthorized &) { return QStringLiteral("Unauthorized - please sign in again"); },
            [](const NoAuthToken &) { return QStringLiteral("No authentication token available"); },
            [](const SupersededRequest &) { return QStringLiteral("A newer request superseded this response"); },
            [](const EncryptionKeyUnavailable &) {
                return QStringLiteral("The account encryption key is unavailable");
            },
        },
        errorCase());
}

std::optional<int> APIError::httpStatus() const
{
    // Unauthorized stores no status, so it gives nothing here even when it stands for a 401.
    if (const auto *http = caseAs<apierror::HTTPError>())
        return http->statusCode;
    return std::nullopt;
}

ErrorCategory APIError::category() const
{
    using namespace apierror;
    if (const auto *network = caseAs<NetworkError>())
        return network->underlying ? network->underlying->category() : ErrorCategory::unknown;
    if (const auto *http = caseAs<HTTPError>())
        return categoryForHttpStatus(http->statusCode);
    // A 401 kept as an HTTPError, as a reply read by status alone gives, has already been sorted
    // by its status above.
    if (caseAs<Unauthorized>() || caseAs<NoAuthToken>())
        return ErrorCategory::authRequired;
    return ErrorCategory::unknown;
}

bool isHTTPStatus(const std::exception_ptr &error, int status)
{
    return readError(
        error,
        [status](const Error &e) {
            const auto *api = dynamic_cast<const APIError *>(&e);
            // The cast gives null for any other Error type. Asking for 401 does not match the
            // Unauthorized case, which has to be tested with isAPIErrorCase.
            const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            return http && http->statusCode == status;
        },
        false);
}

std::optional<QString> apiErrorMessage(const std::exception_ptr &error)
{
    return readError(
        error,
        [](const Error &e) -> std::optional<QString> {
            const auto *api = dynamic_cast<const APIError *>(&e);
            const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            // Only the first character decides what counts as raw JSON: "{"detail":1}" gives
            // nothing, while "Run not found" is returned as it is.
            if (!http || !http->message || http->message->isEmpty() || http->message->startsWith(u'{'))
                return std::nullopt;
            return http->message;
        },
        std::optional<QString>());
}

} // namespace quorell
