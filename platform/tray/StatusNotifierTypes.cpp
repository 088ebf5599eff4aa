/*
 * Converts icons to the pixel form the tray reads and teaches Qt's D-Bus layer to carry the tray
 * and menu structures. Each structure has a writing and a reading operator that must handle the
 * same fields in the same order, since that order is the wire format. registerStatusNotifierTypes
 * makes the operators known to the meta-type system, without which these types cannot travel in
 * properties, arguments or variants.
 */
#include "platform/tray/StatusNotifierTypes.h"

#include <QtCore/QtEndian>
#include <QtDBus/QDBusMetaType>
#include <QtGui/QIcon>
#include <QtGui/QImage>

namespace quorell {

// Gives one image for each size the icon lists, so the host can choose; an icon that lists none
// gives an empty list.
QList<StatusNotifierImage> statusNotifierImages(const QIcon &icon)
{
    QList<StatusNotifierImage> images;
    for (const QSize &size : icon.availableSizes()) {
        // This format holds each pixel as one 32-bit number, 0xAARRGGBB, with colours not
        // multiplied by alpha.
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        StatusNotifierImage converted{.width = image.width(), .height = image.height(), .pixels = {}};
        // Four bytes a pixel: a 22 by 22 image takes 1936. The size comes from the image itself,
        // which may differ from the size asked for. Widening the first factor keeps the product
        // out of int.
        converted.pixels.resize(qsizetype(image.width()) * image.height() * 4);
        auto *out = reinterpret_cast<quint32 *>(converted.pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            // Read row by row through the image's own line pointers, while the output is packed
            // without gaps.
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        images.append(std::move(converted));
    }
    return images;
}

void registerStatusNotifierTypes()
{
    // A static's initialiser runs once, so later calls, one for each menu built, cost next to
    // nothing.
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierImage>();
        qDBusRegisterMetaType<QList<StatusNotifierImage>>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        qDBusRegisterMetaType<QList<int>>();
        return true;
    }();
    Q_UNUSED(registered);
}

QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierImage &image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.images << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.images >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is stated up front, so an item without children still writes a correctly
    // typed empty array.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    // A D-Bus signature cannot refer to itself, so each child travels inside a variant. Writing
    // that variant comes back to this operator for the child's own children.
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // Reading into an item that was used before must not add to its old children.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A structure inside a variant arrives as an undecoded QDBusArgument; the cast decodes it
        // through this same operator, one level down.
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    // The event's data stays wrapped in its variant, as its type depends on the event.
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

} // namespace quorell
