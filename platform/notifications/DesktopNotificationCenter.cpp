#include "platform/notifications/DesktopNotificationCenter.h"

#include "platform/defaults/UserDefaults.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <utility>

namespace quorell {

namespace {

const QString desktopNotificationsService = QStringLiteral("org.freedesktop.Notifications");
constexpr int desktopNotificationsBusTimeoutMs = 1000;

// One call of the bus itself; an error or a late answer reads as no.
QVariant desktopNotificationsAskBus(const QString &method, const QVariantList &arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, desktopNotificationsBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst();
}

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(UserDefaults &defaults, std::function<bool()> hasNotificationServer)
    : m_defaults(defaults)
    , m_hasNotificationServer(std::move(hasNotificationServer))
{
}

QString DesktopNotificationCenter::authorizationKey()
{
    return QStringLiteral("quorell_notification_authorization");
}

bool DesktopNotificationCenter::sessionHasNotificationServer()
{
    if (desktopNotificationsAskBus(QStringLiteral("NameHasOwner"), {desktopNotificationsService}).toBool())
        return true;
    return desktopNotificationsAskBus(QStringLiteral("ListActivatableNames"), {})
        .toStringList()
        .contains(desktopNotificationsService);
}

QCoro::Task<NotificationAuthorizationStatus> DesktopNotificationCenter::readAuthorizationStatus()
{
    const std::optional<QString> answer = m_defaults.string(authorizationKey());
    if (answer == QStringLiteral("authorized"))
        co_return NotificationAuthorizationStatus::authorized;
    co_return NotificationAuthorizationStatus::notDetermined;
}

QCoro::Task<bool> DesktopNotificationCenter::requestAuthorization()
{
    if (!m_hasNotificationServer())
        throw NotificationPermissionError();
    m_defaults.setString(authorizationKey(), QStringLiteral("authorized"));
    co_return true;
}

void DesktopNotificationCenter::setCategories(const QList<NotificationCategory> &categories)
{
    m_categories = categories;
}

void DesktopNotificationCenter::setDelegate(NotificationCenterDelegate *delegate)
{
    m_delegate = delegate;
}

void DesktopNotificationCenter::deliver(const NotificationContent &content)
{
    if (!m_delegate || !m_delegate->willPresent(content))
        return;
    m_delivered.append(content);
}

QCoro::Task<QList<NotificationContent>> DesktopNotificationCenter::deliveredNotifications()
{
    co_return m_delivered;
}

void DesktopNotificationCenter::removeDeliveredNotifications(const QStringList &identifiers)
{
    m_delivered.removeIf([&](const NotificationContent &content) { return identifiers.contains(content.identifier); });
}

void DesktopNotificationCenter::removeAllDeliveredNotifications()
{
    m_delivered.clear();
}

} // namespace quorell
