#pragma once

#include "platform/tray/StatusNotifierTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtDBus/QDBusContext>

class QAction;

namespace quorell {

// A flat list of actions as the tray host reads a menu
// ("com.canonical.dbusmenu"): the root (id 0) holds one item per action,
// numbered from 1 in their order, with its label, enablement, visibility,
// icon and separator kind. A change of any action makes a new revision of the
// layout, which the host reads again; a click the host reports triggers the
// action once the call has been answered. The actions stay the caller's.
//
// The members named as on the bus are the interface the host calls; the
// object is exported with its scriptable contents. Main thread only.
class DBusMenu final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)

public:
    explicit DBusMenu(const QList<QAction *> &actions, QObject *parent = nullptr);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }

public Q_SLOTS:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
        quorell::DBusMenuLayoutItem &layout);
    Q_SCRIPTABLE QList<quorell::DBusMenuItemProperties> GetGroupProperties(const QList<int> &ids,
        const QStringList &propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString &name);
    Q_SCRIPTABLE void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const QList<quorell::DBusMenuEvent> &events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

Q_SIGNALS:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);

private:
    bool isItem(int id) const;
    QVariantMap properties(int id, const QStringList &names) const;
    // False for an id that names no item.
    bool handleEvent(int id, const QString &eventId);

    QList<QPointer<QAction>> m_actions;
    uint m_revision = 1;
};

} // namespace quorell
