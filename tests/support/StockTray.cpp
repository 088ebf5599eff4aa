#include "tests/support/StockTray.h"

#include "tests/support/Async.h"
#include "tests/support/EndProcess.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QUuid>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

#include <algorithm>

namespace quorell::test {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

QProcessEnvironment onBus(const QString &busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    return environment;
}

// A short-lived connection of its own, for a look from outside the process's
// other connections.
template <typename Look>
auto lookOnBus(const QString &busAddress, Look look)
{
    const QString name = QStringLiteral("stock-tray-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto result = [&] {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, name);
        return look(bus);
    }();
    QDBusConnection::disconnectFromBus(name);
    return result;
}

bool listsItem(const QStringList &items, const QString &serviceName)
{
    return std::any_of(items.cbegin(), items.cend(),
        [&](const QString &item) { return item == serviceName || item.startsWith(serviceName + QLatin1Char('/')); });
}

QDBusMessage call(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
    const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::BlockWithGui, 5000);
}

QString menuPath(const QDBusConnection &bus, const QString &serviceName)
{
    const QDBusMessage reply = call(bus, serviceName, itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {itemInterface, QStringLiteral("Menu")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusObjectPath>(qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant()).path();
}

} // namespace

StockTrayWatcher::~StockTrayWatcher()
{
    stop();
}

bool StockTrayWatcher::start(const QString &busAddress)
{
    m_busAddress = busAddress;
    m_process.setProcessEnvironment(onBus(busAddress));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("status-notifier-watcher"), {});
    const auto owned = [&] {
        return lookOnBus(busAddress, [](QDBusConnection &bus) {
            return bus.isConnected() && bus.interface()->isServiceRegistered(watcherService).value();
        });
    };
    return m_process.waitForStarted(5000)
        && pumpUntil([&] { return owned() || m_process.state() == QProcess::NotRunning; })
        && m_process.state() == QProcess::Running;
}

void StockTrayWatcher::stop()
{
    endProcess(m_process);
}

QStringList StockTrayWatcher::registeredItems() const
{
    if (m_process.state() != QProcess::Running)
        return {};
    return lookOnBus(m_busAddress, [](QDBusConnection &bus) {
        const QDBusMessage reply = call(bus, watcherService, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {watcherService, QStringLiteral("RegisteredStatusNotifierItems")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QStringList();
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toStringList();
    });
}

bool StockTrayWatcher::waitForItem(const QString &serviceName)
{
    return pumpUntil([&] { return listsItem(registeredItems(), serviceName); });
}

bool StockTrayWatcher::waitForNoItem(const QString &serviceName)
{
    return pumpUntil([&] { return !listsItem(registeredItems(), serviceName); });
}

TrayHostView::TrayHostView(const QString &busAddress, QString serviceName)
    : m_bus(QString())
    , m_connectionName(QStringLiteral("tray-host-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_busAddress(busAddress)
    , m_serviceName(std::move(serviceName))
{
    registerStatusNotifierTypes();
    m_bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    m_bus.connect(m_serviceName, itemPath, itemInterface, QStringLiteral("NewStatus"), this,
        SLOT(onNewStatus(QString)));
}

void TrayHostView::onNewStatus(const QString &status)
{
    m_toldStatuses.append(status);
}

TrayHostView::~TrayHostView()
{
    m_bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
}

QVariant TrayHostView::property(const QString &name) const
{
    const QDBusMessage reply = call(m_bus, m_serviceName, itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {itemInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

QString TrayHostView::status() const
{
    return property(QStringLiteral("Status")).toString();
}

StatusNotifierToolTip TrayHostView::toolTip() const
{
    return qdbus_cast<StatusNotifierToolTip>(property(QStringLiteral("ToolTip")).value<QDBusArgument>());
}

bool TrayHostView::waitForStatus(const QString &status) const
{
    return pumpUntil([&] { return m_toldStatuses.contains(status) && this->status() == status; });
}

QString TrayHostView::dumpedMenu() const
{
    QProcess dumper;
    dumper.setProcessEnvironment(onBus(m_busAddress));
    dumper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dumper.start(QStringLiteral("/usr/libexec/dbusmenu-dumper"),
        {QStringLiteral("--dbus-name=") + m_serviceName,
            QStringLiteral("--dbus-object=") + menuPath(m_bus, m_serviceName)});
    // The event loop runs meanwhile: the menu answers the dumper.
    if (!dumper.waitForStarted(5000) || !pumpUntil([&] { return dumper.state() == QProcess::NotRunning; })
        || dumper.exitStatus() != QProcess::NormalExit || dumper.exitCode() != 0)
        return {};
    return QString::fromUtf8(dumper.readAllStandardOutput());
}

QList<DBusMenuLayoutItem> TrayHostView::menuItems() const
{
    const QDBusMessage reply = call(m_bus, m_serviceName, menuPath(m_bus, m_serviceName), menuInterface,
        QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {};
    return qdbus_cast<DBusMenuLayoutItem>(reply.arguments().at(1).value<QDBusArgument>()).children;
}

bool TrayHostView::click(const QString &label) const
{
    for (const DBusMenuLayoutItem &item : menuItems()) {
        if (item.properties.value(QStringLiteral("label")).toString() != label)
            continue;
        const QDBusMessage reply =
            call(m_bus, m_serviceName, menuPath(m_bus, m_serviceName), menuInterface, QStringLiteral("Event"),
                {item.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u});
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    return false;
}

bool TrayHostView::activate(const QPoint &position) const
{
    return call(m_bus, m_serviceName, itemPath, itemInterface, QStringLiteral("Activate"), {position.x(), position.y()})
               .type()
        == QDBusMessage::ReplyMessage;
}

} // namespace quorell::test
