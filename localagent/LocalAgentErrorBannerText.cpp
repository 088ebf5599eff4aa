/*
 * Looks the sentence up under the "LocalAgentErrorBanner" context and fills in the message only
 * afterwards, so the lookup key is the same for each error and the message itself appears as it
 * was given.
 */
#include "localagent/LocalAgentErrorBannerText.h"

#include <QtCore/QCoreApplication>

namespace quorell {

std::optional<QString> localAgentErrorBannerText(bool isErrorBannerVisible,
    const std::optional<QString> &lastErrorMessage)
{
    if (!isErrorBannerVisible || !lastErrorMessage || lastErrorMessage->isEmpty())
        return std::nullopt;
    return QCoreApplication::translate("LocalAgentErrorBanner",
        "Local tools: %1. Toggle the setting in Settings → Local "
        "Code & Files to retry, or sign out and sign in again if "
        "the agent is linked to another user or your session "
        "expired.")
        .arg(*lastErrorMessage);
}

} // namespace quorell
