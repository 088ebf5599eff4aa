#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QCoro/QCoroTask>

#include <functional>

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

// What one notification shows and carries.
struct NotificationContent
{
    // Names the delivered notification; unique among those delivered.
    QString identifier;
    QString title;
    QString body;
    // Which category's buttons it offers; empty for none.
    QString categoryIdentifier;
    // The payload, from the backend or the app.
    QVariantMap userInfo;

    friend bool operator==(const NotificationContent &, const NotificationContent &) = default;
};

// How a notification that arrives while the app runs is shown.
enum class NotificationPresentationOption { badge = 1, sound = 2, banner = 16 };
using NotificationPresentationOptions = QFlags<NotificationPresentationOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationPresentationOptions)

// The user tapped a notification or picked one of its buttons.
struct NotificationResponse
{
    // A button's identifier, or `defaultActionIdentifier` for a tap.
    QString actionIdentifier;
    NotificationContent content;

    static QString defaultActionIdentifier() { return QStringLiteral("default"); }
};

// Decides how arriving notifications are shown and handles the user's
// answers to them. Main thread only.
class NotificationCenterDelegate
{
public:
    virtual ~NotificationCenterDelegate() = default;

    // Answers at once; no options means the notification is not shown.
    virtual NotificationPresentationOptions willPresent(const NotificationContent &content) = 0;
    // completion is called exactly once, when the handling has ended.
    virtual void didReceive(const NotificationResponse &response, std::function<void()> completion) = 0;
};

// The permission could not be asked for.
class NotificationPermissionError final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("UNErrorDomain"); }
    QString message() const override { return QStringLiteral("Notifications are not available on this desktop."); }
};

// The desktop's notification centre as the app sees it: the permission to
// notify (read and asked for, with alert, badge and sound), the categories
// of notifications the app posts, the delegate that decides how an arriving
// notification is shown and hears the user's answers, and the notifications
// delivered and not yet dismissed. Main thread only.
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

    // Not owned; nothing is shown while there is none. Cleared with nullptr
    // before the delegate goes.
    virtual void setDelegate(NotificationCenterDelegate *delegate) = 0;
    // A notification arrived while the app runs: shown as the delegate's
    // willPresent answers, and kept among the delivered ones while shown.
    virtual void deliver(const NotificationContent &content) = 0;
    // Those shown and not yet dismissed, oldest first.
    virtual QCoro::Task<QList<NotificationContent>> deliveredNotifications() = 0;
    // Withdraws them from the desktop; unknown identifiers are ignored.
    virtual void removeDeliveredNotifications(const QStringList &identifiers) = 0;
    virtual void removeAllDeliveredNotifications() = 0;
};

} // namespace quorell
