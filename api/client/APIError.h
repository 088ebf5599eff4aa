#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

#include <exception>

#include <memory>
#include <optional>
#include <variant>

namespace quorell {

// The cases of APIError: first those that carry values, then those that
// carry none. The order is the error code analytics reports.
namespace apierror {

// A transport failure that a caller wrapped itself; the client lets
// transport errors through unwrapped.
struct NetworkError
{
    std::shared_ptr<const Error> underlying;
};
struct HTTPError
{
    int statusCode = 0;
    std::optional<QString> message;
};
// A 2xx body that did not decode as the reply type.
struct DecodingError
{
    std::shared_ptr<const Error> underlying;
};
struct UnsupportedDecodeMode
{
    QString text;
};
struct InvalidPathSegment
{
    QString segment;
};
struct InvalidMimeType
{
    QString mimeType;
};
struct RunKeyExpired
{
    bool renewable = true;
};
struct InvalidURL
{};
struct InvalidResponse
{};
struct Unauthorized
{};
struct NoAuthToken
{};
struct SupersededRequest
{};
struct EncryptionKeyUnavailable
{};

using Case = std::variant<NetworkError, HTTPError, DecodingError, UnsupportedDecodeMode, InvalidPathSegment,
    InvalidMimeType, RunKeyExpired, InvalidURL, InvalidResponse, Unauthorized, NoAuthToken, SupersededRequest,
    EncryptionKeyUnavailable>;

} // namespace apierror

// Every failure the API client reports, but transport failures and
// cancellation, which reach callers unchanged. Matched by case:
// `if (const auto *http = error.caseAs<apierror::HTTPError>()) ...`.
class APIError final : public AreaError<apierror::Case>
{
public:
    using AreaError::AreaError;

    QString typeName() const override { return QStringLiteral("APIError"); }
    QString message() const override;
    std::optional<int> httpStatus() const override;
    // A wrapped transport failure gives its own; an HTTP status its status's.
    ErrorCategory category() const override;
};

// Whether error is the API client's failure of that case:
// isAPIErrorCase<apierror::SupersededRequest>(failure).
template <typename Case>
bool isAPIErrorCase(const std::exception_ptr &error)
{
    return readError(
        error,
        [](const Error &e) {
            const auto *api = dynamic_cast<const APIError *>(&e);
            return api && api->caseAs<Case>();
        },
        false);
}
// Whether error is the API client's HTTP failure with status.
bool isHTTPStatus(const std::exception_ptr &error, int status);
// Whether error is the API client's refusal to send for want of a signed-in user's token.
inline bool isNoAuthToken(const std::exception_ptr &error)
{
    return isAPIErrorCase<apierror::NoAuthToken>(error);
}

// The server's own words of an HTTP failure, fit to show a person: none for
// any other error, an empty message, or one that is a raw JSON body.
std::optional<QString> apiErrorMessage(const std::exception_ptr &error);

} // namespace quorell
