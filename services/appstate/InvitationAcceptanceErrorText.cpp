/*
 * Rethrows the exception of a failed acceptance and catches it by type to choose one sentence for
 * the person. An HTTP error is worded here, by its message or its status; whatever else arrives
 * falls through to errorMessage.
 */
#include "services/appstate/InvitationAcceptanceErrorText.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"

namespace quorell {

namespace {

QString invitationStatusText(int statusCode)
{
    switch (statusCode) {
    case 400:
        return QStringLiteral("Complete encryption key setup, then try again.");
    case 403:
        return QStringLiteral("Sign in with the email address that received this invitation.");
    case 404:
        return QStringLiteral("This invitation link is invalid.");
    case 409:
        return QStringLiteral("This invitation was already accepted.");
    case 410:
        return QStringLiteral("This invitation has expired or was revoked.");
    default:
        return QStringLiteral("Could not accept the invitation.");
    }
}

} // namespace

QString invitationAcceptanceErrorText(const std::exception_ptr &error)
{
    try {
        // std::rethrow_exception needs a non-null pointer, so a null error skips it and ends at
        // errorMessage below.
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        // A message that is present wins even over a listed status: a 410 without one reads as
        // expired or revoked.
        if (const auto *http = apiError.caseAs<apierror::HTTPError>())
            return http->message ? *http->message : invitationStatusText(http->statusCode);
    } catch (...) {
    }
    return errorMessage(error);
}

} // namespace quorell
