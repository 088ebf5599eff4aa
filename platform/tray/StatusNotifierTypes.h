#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusVariant>

class QIcon;

namespace quorell {

// The records the tray's two D-Bus interfaces carry: the status notifier
// item's icons and tooltip, and the exported menu's items and events.

// One size of an icon: ARGB32 pixels in network byte order ("(iiay)").
struct StatusNotifierImage
{
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// Every size the icon has, for the host to pick the one it draws.
QList<StatusNotifierImage> statusNotifierImages(const QIcon &icon);

// "(sa(iiay)ss)": an icon name, icon pixmaps, the title and a line of text.
struct StatusNotifierToolTip
{
    QString iconName;
    QList<StatusNotifierImage> images;
    QString title;
    QString text;
};

// "(ia{sv}av)": a menu item with its properties and, below it, its
// children, each wrapped in a variant.
struct DBusMenuLayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// "(ia{sv})": one item's properties.
struct DBusMenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};

// "(isvu)": what a host tells of an item: "clicked", "hovered", "opened"...
struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

// Makes the records known to Qt's D-Bus marshalling; once is enough, later
// calls do nothing.
void registerStatusNotifierTypes();

QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierImage &image);
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

} // namespace quorell

Q_DECLARE_METATYPE(quorell::StatusNotifierImage)
Q_DECLARE_METATYPE(quorell::StatusNotifierToolTip)
Q_DECLARE_METATYPE(quorell::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(quorell::DBusMenuItemProperties)
Q_DECLARE_METATYPE(quorell::DBusMenuEvent)
