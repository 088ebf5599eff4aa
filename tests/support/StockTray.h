#pragma once

#include "platform/tray/StatusNotifierTypes.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>

namespace quorell::test {

// A stock tray watcher ("org.kde.StatusNotifierWatcher"), Debian's
// status-notifier-watcher, as a child process on a bus. It ends with the
// object, or when stopped.
class StockTrayWatcher
{
public:
    StockTrayWatcher() = default;
    StockTrayWatcher(const StockTrayWatcher &) = delete;
    StockTrayWatcher &operator=(const StockTrayWatcher &) = delete;
    ~StockTrayWatcher();

    // True once it owns its name on the bus at the address.
    bool start(const QString &busAddress);
    void stop();

    // The items it lists, as it lists them; empty while it is not there.
    QStringList registeredItems() const;
    // Runs the event loop until it lists an item of this name (with or
    // without an object path after it), or no longer does.
    bool waitForItem(const QString &serviceName);
    bool waitForNoItem(const QString &serviceName);

private:
    QProcess m_process;
    QString m_busAddress;
};

// What a tray host reads of one item and does with it, on its own
// connection to the bus: the item's properties, its menu as Debian's
// dbusmenu-dumper reads it, and the person's click on an entry.
class TrayHostView final : public QObject
{
    Q_OBJECT

public:
    TrayHostView(const QString &busAddress, QString serviceName);
    ~TrayHostView() override;

    // An invalid variant when it cannot be read.
    QVariant property(const QString &name) const;
    QString status() const;
    StatusNotifierToolTip toolTip() const;
    // Runs the event loop until the item has told its new status (the
    // signal a host reads it again on) and it reads as this.
    bool waitForStatus(const QString &status) const;

    // The menu's entries as dbusmenu-dumper prints them; empty when it failed.
    QString dumpedMenu() const;
    // The root's children as the host lays them out.
    QList<DBusMenuLayoutItem> menuItems() const;
    // The person clicks the entry of this label.
    bool click(const QString &label) const;
    // A left click on the item, for a host that calls the item's Activate.
    bool activate(const QPoint &position) const;

private Q_SLOTS:
    void onNewStatus(const QString &status);

private:
    QStringList m_toldStatuses;
    QDBusConnection m_bus;
    QString m_connectionName;
    QString m_busAddress;
    QString m_serviceName;
};

} // namespace quorell::test
