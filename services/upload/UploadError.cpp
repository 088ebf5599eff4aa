/*
 * Answers each question about an upload error by testing for the refused upload and taking
 * whatever remains as the missing token. A third case added to the variant would therefore be
 * reported as a missing token until these methods tell it apart.
 */
#include "services/upload/UploadError.h"

#include "base/error/ErrorCategory.h"

namespace quorell {

QString UploadError::message() const
{
    if (const auto *failed = caseAs<uploaderror::UploadFailed>())
        return QStringLiteral("Upload failed: ") + failed->serverText;
    return QStringLiteral("No auth token");
}

qint64 UploadError::errorCode() const
{
    if (const auto *failed = caseAs<uploaderror::UploadFailed>())
        return failed->statusCode;
    return 2;
}

std::optional<int> UploadError::httpStatus() const
{
    if (const auto *failed = caseAs<uploaderror::UploadFailed>())
        return failed->statusCode;
    // Without a token no request was sent, so there is no status to give.
    return std::nullopt;
}

ErrorCategory UploadError::category() const
{
    if (const auto *failed = caseAs<uploaderror::UploadFailed>())
        return categoryForHttpStatus(failed->statusCode);
    return ErrorCategory::authRequired;
}

} // namespace quorell
