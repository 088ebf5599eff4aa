#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

struct AssetAutomationReconciliationDidComplete;

// Lets through only the reconciliation notifications meant for the user who
// is signed in now: one for an earlier account, or any while nobody is
// signed in, is dropped.
struct AssetReconciliationNotificationFilter
{
    // The signed-in identity-service user; none when nobody is.
    std::function<std::optional<QString>()> authoritativeSession;

    // The user the notification names, if any.
    static std::optional<QString> sessionID(const AssetAutomationReconciliationDidComplete &notification);

    bool accepts(const AssetAutomationReconciliationDidComplete &notification) const;
};

} // namespace quorell
