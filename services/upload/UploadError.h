#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

namespace uploaderror {
// No ID token for the user the upload was meant for.
struct NoAuthToken
{};
// The backend answered with a status outside 200-299; serverText is its body
// as UTF-8 text, or "Unknown error" when the body is no UTF-8.
struct UploadFailed
{
    int statusCode = 0;
    QString serverText;
};
using Case = std::variant<NoAuthToken, UploadFailed>;
} // namespace uploaderror

// The chat upload's own failures, in the domain "UploadService": code 2 for a
// missing token, the HTTP status for a refused upload. The refused upload's
// sentence carries the server's text because the backend words its refusals
// (size, type) for the person.
class UploadError final : public AreaError<uploaderror::Case>
{
public:
    using AreaError::AreaError;

    QString typeName() const override { return QStringLiteral("UploadService"); }
    QString message() const override;
    qint64 errorCode() const override;
    std::optional<int> httpStatus() const override;
    ErrorCategory category() const override;
};

} // namespace quorell
