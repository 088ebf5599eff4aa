/*
 * Answers a launch or a quit with one log line and a finished task, so the delegate's wait ends at
 * once.
 */
#include "app/delegate/PendingClaudeHelper.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

namespace {
QUORELL_LOGGING_CATEGORY(lcClaudeHelper, "helper")
} // namespace

QCoro::Task<void> PendingClaudeHelper::launchIfNeeded()
{
    qCInfo(lcClaudeHelper).noquote() << QStringLiteral("helper launch: not installed");
    co_return;
}

// The token goes unused, as no request is made that it could end.
QCoro::Task<void> PendingClaudeHelper::quitIfLaunched(CancellationToken)
{
    qCInfo(lcClaudeHelper).noquote() << QStringLiteral("helper quit: not ours");
    co_return;
}

} // namespace quorell
