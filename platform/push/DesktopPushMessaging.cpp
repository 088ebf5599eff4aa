/*
 * Ignores the platform token, fails each fetch and lets each delete succeed, keeping no state.
 */
#include "platform/push/DesktopPushMessaging.h"

#include "platform/push/PushMessagingUnavailable.h"

namespace quorell {

void DesktopPushMessaging::setPlatformPushToken(const QByteArray &)
{
}

QCoro::Task<QString> DesktopPushMessaging::fetchMessagingToken()
{
    // The unreachable co_return makes this a coroutine, so the error surfaces at the co_await.
    throw PushMessagingUnavailable();
    co_return QString();
}

QCoro::Task<void> DesktopPushMessaging::deleteMessagingToken()
{
    co_return;
}

} // namespace quorell
