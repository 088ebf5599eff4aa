#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

// The user's permission for notifications from this app, as the desktop
// keeps it.
enum class NotificationAuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

// How an action button of a notification behaves.
struct NotificationActionOptions
{
    bool authenticationRequired = false;
    bool destructive = false;
    bool foreground = false;

    friend bool operator==(const NotificationActionOptions &, const NotificationActionOptions &) = default;
};

// One button a notification of a category offers.
struct NotificationAction
{
    QString identifier;
    QString title;
    NotificationActionOptions options;

    friend bool operator==(const NotificationAction &, const NotificationAction &) = default;
};

// A kind of notification with the buttons it offers.
struct NotificationCategory
{
    QString identifier;
    QList<NotificationAction> actions;

    friend bool operator==(const NotificationCategory &, const NotificationCategory &) = default;
};

// The permission could not be asked for.
class NotificationPermissionError final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("UNErrorDomain"); }
    QString message() const override { return QStringLiteral("Notifications are not available on this desktop."); }
};

// The desktop's notification centre as the app sees it: the permission to
// notify (read and asked for, with alert, badge and sound) and the categories
// of notifications the app posts. Main thread only.
class NotificationCenter
{
public:
    virtual ~NotificationCenter() = default;

    // Never fails.
    virtual QCoro::Task<NotificationAuthorizationStatus> readAuthorizationStatus() = 0;
    // Asks for alert, badge and sound; true when granted. Throws when the
    // question cannot be asked.
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    // Replaces the set of categories.
    virtual void setCategories(const QList<NotificationCategory> &categories) = 0;
};

} // namespace quorell
