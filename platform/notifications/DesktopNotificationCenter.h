#pragma once

#include "platform/notifications/NotificationCenter.h"

#include <functional>

namespace quorell {

class UserDefaults;

// The Linux desktop has no permission store for notifications: any app may
// post to the session's notification server. The answer the user gave here
// is kept in the user defaults, and asking is granted while a notification
// server is there to show them (without one, asking fails and nothing is
// stored). Main thread only.
class DesktopNotificationCenter final : public NotificationCenter
{
public:
    // Tells whether the session has a notification server;
    // `sessionHasNotificationServer` in the app.
    DesktopNotificationCenter(UserDefaults &defaults, std::function<bool()> hasNotificationServer);

    // The user-defaults key that keeps "authorized" once asking was granted.
    static QString authorizationKey();
    // Whether "org.freedesktop.Notifications" has an owner on the session
    // bus or can be started there; asks with a short time limit.
    static bool sessionHasNotificationServer();

    QCoro::Task<NotificationAuthorizationStatus> readAuthorizationStatus() override;
    QCoro::Task<bool> requestAuthorization() override;
    void setCategories(const QList<NotificationCategory> &categories) override;
    void setDelegate(NotificationCenterDelegate *delegate) override;
    void deliver(const NotificationContent &content) override;
    QCoro::Task<QList<NotificationContent>> deliveredNotifications() override;
    void removeDeliveredNotifications(const QStringList &identifiers) override;
    void removeAllDeliveredNotifications() override;

    const QList<NotificationCategory> &categories() const { return m_categories; }

private:
    UserDefaults &m_defaults;
    std::function<bool()> m_hasNotificationServer;
    QList<NotificationCategory> m_categories;
    NotificationCenterDelegate *m_delegate = nullptr;
    QList<NotificationContent> m_delivered;
};

} // namespace quorell
