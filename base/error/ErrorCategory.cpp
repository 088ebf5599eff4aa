/*
 * Maps an HTTP status by testing exact codes before the 5xx range, so 504 gives timeout but 503
 * serverError; 409 ends as unknown.
 */
#include "base/error/ErrorCategory.h"

namespace quorell {

ErrorCategory categoryForHttpStatus(int status)
{
    using C = ErrorCategory;
    if (status == 400 || status == 422)
        return C::invalidConfiguration;
    if (status == 401)
        return C::authRequired;
    if (status == 403)
        return C::permissionRequired;
    if (status == 404)
        return C::notFound;
    if (status == 408 || status == 504)
        return C::timeout;
    if (status >= 500 && status <= 599)
        return C::serverError;
    return C::unknown;
}

} // namespace quorell
