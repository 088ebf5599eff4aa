#pragma once

#include "platform/tray/DBusMenu.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>
#include <QtGui/QIcon>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace quorell {

class StatusNotifierItemAdaptor;

// The program's item in the desktop's tray: a StatusNotifierItem
// ("org.kde.StatusNotifierItem") on the session bus, with its menu exported
// beside it (`DBusMenu`). While shown it owns a name of its own on the bus
// and offers it to the tray's watcher ("org.kde.StatusNotifierWatcher"), at
// once and again whenever a watcher appears, so a tray that starts after the
// program, or starts again, still gets the item. Hidden, it gives the name
// up, and the tray drops it.
//
// The item is a menu (ItemIsMenu): the host opens the menu on a click. A
// host that asks the program instead, with Activate or ContextMenu, is
// passed on as menuRequested. Its status is "Active", or "NeedsAttention"
// while something waits for the person. Calls on the bus never block on the
// watcher; without a bus the item is simply not seen. One item a
// connection: its object paths are fixed. Main thread only.
class StatusNotifierItem final : public QObject
{
    Q_OBJECT

public:
    // id names the program to the tray, the same at every run; menu is the
    // menu's actions, in their order, which stay the caller's.
    StatusNotifierItem(QDBusConnection bus, QString id, const QList<QAction *> &menu, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    void setTitle(const QString &title);
    void setIcon(const QIcon &icon);
    void setToolTip(const QString &title, const QString &text);
    void setNeedsAttention(bool needsAttention);
    void setShown(bool shown);

    bool isShown() const { return m_shown; }
    // The name it owns on the bus while shown.
    QString serviceName() const { return m_serviceName; }

    // What the host reads.
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString status() const;
    QList<StatusNotifierImage> iconImages() const { return m_iconImages; }
    StatusNotifierToolTip toolTip() const;

Q_SIGNALS:
    // The host asked the program for the item's menu, at this point on the
    // screen (as the host gives it; a host may give none).
    void menuRequested(const QPoint &position);

private:
    void publish();
    void withdraw();
    // attempt counts the offers made again after a watcher that was not
    // ready yet.
    void offerToWatcher(int attempt = 0);

    QDBusConnection m_bus;
    const QString m_id;
    const QString m_serviceName;
    DBusMenu m_menu;
    StatusNotifierItemAdaptor *m_adaptor = nullptr;
    QDBusServiceWatcher *m_watcher = nullptr;
    QString m_title;
    QList<StatusNotifierImage> m_iconImages;
    QString m_toolTipTitle;
    QString m_toolTipText;
    bool m_needsAttention = false;
    bool m_shown = false;
    bool m_published = false;
    // Counts the offers: a retry goes out only for the newest.
    quint64 m_offers = 0;
};

} // namespace quorell
