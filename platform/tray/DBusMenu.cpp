/*
 * Serves a list of actions to the tray's host as a D-Bus menu. The host reads the layout and
 * properties, which are built from the live actions at each call, and reports clicks back as
 * events. Each action's change signal raises the revision and tells the host to read again. Item
 * ids are positions in the action list plus one, and isItem guards the lookups that turn an id
 * back into an action.
 */
#include "platform/tray/DBusMenu.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace quorell {

namespace {

// Items count from 1, so an item's id is its index in m_actions plus one.
constexpr int rootId = 0;

// Qt marks a mnemonic with "&", the menu's host with "_".
QString hostLabel(const QString &text)
{
    // For example, "&Save && quit_now" becomes "_Save & quit__now": the mnemonic mark turns into
    // "_", the doubled "&" into one, and the literal "_" is doubled so that the host does not take
    // it for a mark.
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_')) {
            label += QStringLiteral("__");
        } else if (c == QLatin1Char('&') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            label += c;
            // Steps over the second "&" of the pair, which would otherwise be read as a mark of
            // its own.
            ++i;
        } else if (c == QLatin1Char('&') && i + 1 < text.size()) {
            label += QLatin1Char('_');
        } else {
            // A lone "&" at the very end has no letter to mark and is kept as it is.
            label += c;
        }
    }
    return label;
}

QByteArray iconPng(const QIcon &icon)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(QSize(16, 16)).save(&buffer, "PNG");
    return png;
}

} // namespace

DBusMenu::DBusMenu(const QList<QAction *> &actions, QObject *parent)
    : QObject(parent)
{
    // The bus can carry the menu's structures only once their types are registered, so this comes
    // before any call can arrive.
    registerStatusNotifierTypes();
    for (QAction *action : actions) {
        // Held as a guarded pointer: an action deleted by its owner leaves a null entry, and the
        // ids of those after it do not shift.
        m_actions.append(action);
        connect(action, &QAction::changed, this, [this] {
            ++m_revision;
            // Naming the root as parent declares the whole layout out of date. The first change
            // announces revision 2, as the count starts at 1.
            Q_EMIT LayoutUpdated(m_revision, rootId);
        });
    }
}

QString DBusMenu::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

bool DBusMenu::isItem(int id) const
{
    // The range is tested before the list is touched. With three actions, ids 1 to 3 pass, and id
    // 3 reads index 2; an id whose action has been deleted fails the last test.
    return id > rootId && id <= m_actions.size() && m_actions.at(id - 1);
}

// Collects what the action has to say, then narrows it to names; an empty names list asks for
// everything. An id that names no item gives an empty map, so callers check the id themselves.
QVariantMap DBusMenu::properties(int id, const QStringList &names) const
{
    QVariantMap all;
    if (id == rootId) {
        // Tells the host that the root has children to show.
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (const QAction *action = isItem(id) ? m_actions.at(id - 1).data() : nullptr) {
        // Only what differs from the protocol's defaults is sent.
        if (action->isSeparator()) {
            all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            all.insert(QStringLiteral("label"), hostLabel(action->text()));
            if (!action->icon().isNull())
                all.insert(QStringLiteral("icon-data"), iconPng(action->icon()));
        }
        if (!action->isEnabled())
            all.insert(QStringLiteral("enabled"), false);
        if (!action->isVisible())
            all.insert(QStringLiteral("visible"), false);
    }
    if (names.isEmpty())
        return all;
    QVariantMap asked;
    for (const QString &name : names) {
        if (all.contains(name))
            asked.insert(name, all.value(name));
    }
    return asked;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayoutItem &layout)
{
    // An error reply replaces the normal one, so the 0 returned here does not reach the host.
    if (parentId != rootId && !isItem(parentId)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(parentId));
        return 0;
    }
    layout = {.id = parentId, .properties = properties(parentId, propertyNames), .children = {}};
    // The menu has one level, so any depth but 0 gives the same result, including the protocol's
    // -1 for no limit. Asking for a single item gives that item without children.
    if (parentId == rootId && recursionDepth != 0) {
        for (int id = 1; id <= m_actions.size(); ++id) {
            if (isItem(id))
                layout.children.append({.id = id, .properties = properties(id, propertyNames), .children = {}});
        }
    }
    return m_revision;
}

QList<DBusMenuItemProperties> DBusMenu::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    // No ids means every item; the root is then not included. Ids that name nothing are left out
    // of the answer without an error.
    QList<int> asked = ids;
    if (asked.isEmpty()) {
        for (int id = 1; id <= m_actions.size(); ++id)
            asked.append(id);
    }
    QList<DBusMenuItemProperties> found;
    for (const int id : asked) {
        if (id == rootId || isItem(id))
            found.append({.id = id, .properties = properties(id, propertyNames)});
    }
    return found;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString &name)
{
    const QVariantMap found = properties(id, {name});
    if ((id != rootId && !isItem(id)) || !found.contains(name)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No property %1 of menu item %2").arg(name).arg(id));
        return {};
    }
    return QDBusVariant(found.value(name));
}

void DBusMenu::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    if (!handleEvent(id, eventId))
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(id));
}

QList<int> DBusMenu::EventGroup(const QList<DBusMenuEvent> &events)
{
    QList<int> idErrors;
    for (const DBusMenuEvent &event : events) {
        if (!handleEvent(event.id, event.eventId))
            idErrors.append(event.id);
    }
    return idErrors;
}

// Shared by Event and EventGroup, which differ only in how they report a false result: an error
// reply for the one, a list of ids for the other.
bool DBusMenu::handleEvent(int id, const QString &eventId)
{
    if (id == rootId)
        return true; // "opened" and "closed" of the menu itself
    if (!isItem(id))
        return false;
    // Other events, such as hovering, are accepted and ignored.
    if (eventId != QLatin1StringView("clicked"))
        return true;
    // After the reply: what the action does (a quit, a window coming up)
    // must not hold the host's call.
    QTimer::singleShot(0, this, [action = m_actions.at(id - 1)] {
        // Tested when the timer fires, since the action may have been deleted, disabled or hidden
        // after the click was reported.
        if (action && action->isEnabled() && action->isVisible())
            action->trigger();
    });
    return true;
}

bool DBusMenu::AboutToShow(int id)
{
    if (id != rootId && !isItem(id))
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(id));
    // The layout is always up to date: nothing to fetch first.
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    idErrors.clear();
    for (const int id : ids) {
        if (id != rootId && !isItem(id))
            idErrors.append(id);
    }
    // An empty list says that no menu needs to be read again; unknown ids go back through
    // idErrors.
    return {};
}

} // namespace quorell
