#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct AssetAutomationReconciliationDidComplete;

// Lets through only the reconciliation notifications meant for one account's
// user: one naming an earlier account, or no account, is dropped.
struct AssetReconciliationNotificationFilter
{
    // The identity-service user of the account the listener belongs to.
    QString accountUserID;

    // The user the notification names, if any.
    static std::optional<QString> sessionID(const AssetAutomationReconciliationDidComplete &notification);

    bool accepts(const AssetAutomationReconciliationDidComplete &notification) const;
};

} // namespace quorell
