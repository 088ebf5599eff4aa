#pragma once

#include "platform/tray/StatusNotifierTypes.h"

#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusObjectPath>

namespace quorell {

class StatusNotifierItem;

// The bus's face of a `StatusNotifierItem`: the properties and methods of
// "org.kde.StatusNotifierItem" as the tray's host reads and calls them, and
// the signals that tell it to read again. Made by the item, as its child.
class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QList<quorell::StatusNotifierImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(quorell::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    static QString itemPath() { return QStringLiteral("/StatusNotifierItem"); }
    static QString menuPath() { return QStringLiteral("/MenuBar"); }

    explicit StatusNotifierItemAdaptor(StatusNotifierItem &item);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const;
    QString status() const;
    QList<StatusNotifierImage> iconPixmap() const;
    StatusNotifierToolTip toolTip() const;
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menu() const { return QDBusObjectPath(menuPath()); }

public Q_SLOTS:
    void Activate(int x, int y);
    void ContextMenu(int x, int y);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    StatusNotifierItem &m_item;
};

} // namespace quorell
