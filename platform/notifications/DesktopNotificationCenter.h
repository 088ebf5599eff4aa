#pragma once

#include "platform/notifications/NotificationCenter.h"

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

namespace quorell {

class ApplicationBadge;
class UserDefaults;

// The desktop's notification server ("org.freedesktop.Notifications") on a
// D-Bus connection, the session bus in the app. A notification is posted
// with Notify, its category's buttons as actions and "default" for a click
// on it, and withdrawn with CloseNotification; the server's ActionInvoked
// becomes the delegate's didReceive, and NotificationClosed takes it out of
// those delivered. The server ids of what was delivered are known only
// here: the server offers no list of them.
//
// The Linux desktop has no permission store for notifications: any app may
// post. The answer the user gave here is kept in the user defaults, and
// asking is granted while a notification server is there to show them
// (without one, asking fails and nothing is stored). A notification is shown
// only once it was granted: while the app is in front as its delegate's
// willPresent answers, else as a banner, as the desktop shows any app's.
// One shown with a badge (in front, when the delegate asks for it; behind,
// always) raises the application's badge.
//
// Calls on the bus are bounded and never block: a missing server or a
// refused call is logged and the notification is not delivered. Main thread
// only.
class DesktopNotificationCenter final : public QObject, public NotificationCenter
{
    Q_OBJECT

public:
    // desktopEntry names the app's desktop file (without ".desktop") for the
    // server to find its name and icon; empty for none. applicationIsActive
    // tells whether the app is in front.
    DesktopNotificationCenter(UserDefaults &defaults, ApplicationBadge &badge, QDBusConnection bus,
        QString desktopEntry, std::function<bool()> applicationIsActive);

    // The user-defaults key that keeps "authorized" once asking was granted.
    static QString authorizationKey();
    // Whether the notification server has an owner on the bus or can be
    // started there; asks with a short time limit.
    bool hasNotificationServer() const;

    QCoro::Task<NotificationAuthorizationStatus> readAuthorizationStatus() override;
    QCoro::Task<bool> requestAuthorization() override;
    void setCategories(const QList<NotificationCategory> &categories) override;
    void setDelegate(NotificationCenterDelegate *delegate) override;
    void deliver(const NotificationContent &content) override;
    QCoro::Task<QList<NotificationContent>> deliveredNotifications() override;
    void removeDeliveredNotifications(const QStringList &identifiers) override;
    void removeAllDeliveredNotifications() override;

    const QList<NotificationCategory> &categories() const { return m_categories; }

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    // One delivered notification; the server id is absent until Notify
    // answered.
    struct Posted
    {
        quint64 postId = 0;
        NotificationContent content;
        std::optional<uint> serverId;
        // The server id of the one it replaces on screen.
        std::optional<uint> replacesId;
        bool answered = false;
    };

    void post(const NotificationContent &content);
    void sendNotify(quint64 postId);
    void notifyAnswered(quint64 postId, QDBusPendingCallWatcher *watcher);
    void withdraw(const Posted &posted);
    void closeOnServer(uint serverId);
    void capabilitiesAnswered(QDBusPendingCallWatcher *watcher);
    QList<Posted>::iterator findByServerId(uint serverId);

    UserDefaults &m_defaults;
    ApplicationBadge &m_badge;
    QDBusConnection m_bus;
    QString m_desktopEntry;
    std::function<bool()> m_applicationIsActive;
    QList<NotificationCategory> m_categories;
    NotificationCenterDelegate *m_delegate = nullptr;
    QList<Posted> m_delivered;
    // Notifications posted before the server said whether it reads markup.
    QList<quint64> m_awaitingCapabilities;
    std::optional<bool> m_bodyIsMarkup;
    bool m_capabilitiesAsked = false;
    quint64 m_lastPostId = 0;
};

} // namespace quorell
