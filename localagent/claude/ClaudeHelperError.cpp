/*
 * Gives each case of a helper failure its message, HTTP status and category.
 */
#include "localagent/claude/ClaudeHelperError.h"

#include "base/error/AreaError.h"
#include "base/error/ErrorCategory.h"

namespace quorell {

// One handler per case and no catch-all: a case added to the variant does not compile until it has
// a message here.
QString ClaudeHelperError::message() const
{
    using namespace claudehelpererror;
    return std::visit(Overloaded{
                          [](const Rejected &) { return QStringLiteral("Quorell Helper refused the request."); },
                          [](const NotRunning &) { return QStringLiteral("Quorell Helper is not running."); },
                          [](const Malformed &) { return QStringLiteral("Quorell Helper sent a malformed reply."); },
                      },
        errorCase());
}

// pollOutcomeOf relies on this to tell a 404, a lost turn, from failures worth retrying.
std::optional<int> ClaudeHelperError::httpStatus() const
{
    if (const auto *rejected = caseAs<claudehelpererror::Rejected>())
        return rejected->status;
    return std::nullopt;
}

ErrorCategory ClaudeHelperError::category() const
{
    using namespace claudehelpererror;
    if (caseAs<NotRunning>())
        return ErrorCategory::notReady;
    if (caseAs<Rejected>())
        return ErrorCategory::refused;
    // Malformed ends up here, as would a newly added case.
    return ErrorCategory::unknown;
}

} // namespace quorell
