/*
 * Answers the tray host's property reads with the values the item holds, and turns both of its
 * menu calls into the item's one menuRequested signal. It keeps no state beyond the reference to
 * the item.
 */
#include "platform/tray/StatusNotifierItemAdaptor.h"

#include "platform/tray/StatusNotifierItem.h"

namespace quorell {

// Being the item's child lets ExportAdaptors find it, and ties its lifetime to the item's.
StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem &item)
    : QDBusAbstractAdaptor(&item)
    , m_item(item)
{
}

QString StatusNotifierItemAdaptor::id() const
{
    return m_item.id();
}
QString StatusNotifierItemAdaptor::title() const
{
    return m_item.title();
}
QString StatusNotifierItemAdaptor::status() const
{
    return m_item.status();
}
QList<StatusNotifierImage> StatusNotifierItemAdaptor::iconPixmap() const
{
    return m_item.iconImages();
}
StatusNotifierToolTip StatusNotifierItemAdaptor::toolTip() const
{
    return m_item.toolTip();
}

void StatusNotifierItemAdaptor::Activate(int x, int y)
{
    Q_EMIT m_item.menuRequested(QPoint(x, y));
}
void StatusNotifierItemAdaptor::ContextMenu(int x, int y)
{
    Q_EMIT m_item.menuRequested(QPoint(x, y));
}

} // namespace quorell
