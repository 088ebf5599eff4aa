/*
 * Answers a JSON question about the accessibility tree by walking it from the registry's desktop
 * downwards, one level at a time. Calls are sent without waiting through ask() and askProperty(),
 * and helpers such as textOf(), statesOf() and childrenOf() wait for and unpack the answers, so
 * answer() can send a whole level's questions before reading the first. Each Node carries its
 * place in the tree, by which the matches are sorted at the end. Cells and actions cost further
 * calls and are handled just for objects that matched.
 */
#include "tests/e2e/listener/TreeReader.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <algorithm>
#include <array>

namespace quorell::e2e {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString componentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString tableInterface = QStringLiteral("org.a11y.atspi.Table");
const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
// Milliseconds for each call: an application that does not answer holds up a wait for at most 20
// seconds.
constexpr int callTimeout = 20000;
// ATSPI_COORD_TYPE_SCREEN.
constexpr uint screenCoordinates = 0;

// AtspiStateType, in its order.
constexpr std::array<const char *, 44> atspiStates{"invalid", "active", "armed", "busy", "checked", "collapsed",
    "defunct", "editable", "enabled", "expandable", "expanded", "focusable", "focused", "has-tooltip", "horizontal",
    "iconified", "modal", "multi-line", "multiselectable", "opaque", "pressed", "resizable", "selectable", "selected",
    "sensitive", "showing", "single-line", "stale", "transient", "vertical", "visible", "manages-descendants",
    "indeterminate", "required", "truncated", "animated", "invalid-entry", "supports-autocompletion", "selectable-text",
    "is-default", "visited", "checkable", "has-popup", "read-only"};

// An object's address on the bus, which takes both service and path, with what the walk has to
// remember about the way down to it.
struct Node
{
    QString service;
    QString path;
    // Child indexes from the desktop: the tree's order.
    QList<int> place;
    // Some object above it is not showing.
    bool underHidden = false;
};

// Returns as soon as the call is queued. Callers that ask several things keep the pending calls
// and wait afterwards.
QDBusPendingCall ask(QDBusConnection &bus, const Node &node, const QString &interface, const QString &method,
    const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    call.setArguments(arguments);
    return bus.asyncCall(call, callTimeout);
}

// Reads properties of the Accessible interface alone; cellsOf() asks for the table's own
// properties through ask().
QDBusPendingCall askProperty(QDBusConnection &bus, const Node &node, const QString &property)
{
    return ask(bus, node, propertiesInterface, QStringLiteral("Get"), {accessibleInterface, property});
}

QString textOf(QDBusPendingCall &call)
{
    call.waitForFinished();
    const QVariant answer = call.reply().arguments().value(0);
    // Property reads wrap the text in a variant while methods such as GetRoleName return it
    // plainly, so both forms are taken here.
    return answer.canConvert<QDBusVariant>() ? answer.value<QDBusVariant>().variant().toString() : answer.toString();
}

QJsonArray statesOf(QDBusPendingCall &call)
{
    call.waitForFinished();
    // The states come as two 32-bit words. A missing word counts as 0, so an object that gives
    // none has no states and is taken as not showing.
    const QList<uint> words = qdbus_cast<QList<uint>>(call.reply().arguments().value(0));
    return stateNames(words.value(0), words.value(1));
}

// An object's box on the screen as Component.GetExtents answers it:
// [x, y, width, height], empty when it has none.
QJsonArray extentsOf(QDBusPendingCall &call)
{
    call.waitForFinished();
    const QVariant answer = call.reply().arguments().value(0);
    // QtDBus hands over a structure as a QDBusArgument; any other answer means there is no box to
    // read.
    if (!answer.canConvert<QDBusArgument>())
        return {};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const QDBusArgument box = answer.value<QDBusArgument>();
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return {x, y, width, height};
}

QList<Node> childrenOf(QDBusPendingCall &call, const Node &parent)
{
    call.waitForFinished();
    QList<Node> children;
    const QVariant answer = call.reply().arguments().value(0);
    if (!answer.canConvert<QDBusArgument>())
        return children;
    const QDBusArgument array = answer.value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString service;
        QDBusObjectPath path;
        array.beginStructure();
        array >> service >> path;
        array.endStructure();
        // The child's index is appended to the parent's place: the second child of {0, 2} gets {0,
        // 2, 1}. The hidden flag is copied from the parent too, so it has to be up to date before
        // this is called.
        QList<int> place = parent.place;
        place.append(int(children.size()));
        children.append(
            {.service = service, .path = path.path(), .place = std::move(place), .underHidden = parent.underHidden});
    }
    array.endArray();
    return children;
}

// Waits at once and keeps the value's type for the caller to convert. It suits questions where the
// next call depends on this answer.
QVariant answerOf(QDBusPendingCall call)
{
    call.waitForFinished();
    const QVariant answer = call.reply().arguments().value(0);
    return answer.canConvert<QDBusVariant>() ? answer.value<QDBusVariant>().variant() : answer;
}

// Where the object is on the screen.
QJsonArray extentsOf(QDBusConnection &bus, const Node &node)
{
    QDBusPendingCall call =
        ask(bus, node, componentInterface, QStringLiteral("GetExtents"), {QVariant::fromValue(screenCoordinates)});
    return extentsOf(call);
}

// An object's children by role and name, with the names of their actions.
QJsonArray childrenRead(QDBusConnection &bus, const Node &node)
{
    QDBusPendingCall asked = ask(bus, node, accessibleInterface, QStringLiteral("GetChildren"));
    QJsonArray read;
    for (const Node &child : childrenOf(asked, node)) {
        QJsonArray actions;
        // An object without actions gives 0 here and so an empty list. The reading goes one level
        // deep: children of these children are not looked at.
        const int count = answerOf(ask(bus, child, actionInterface, QStringLiteral("GetNActions"))).toInt();
        for (int action = 0; action < count; ++action)
            actions.append(answerOf(ask(bus, child, actionInterface, QStringLiteral("GetName"), {action})).toString());
        QDBusPendingCall role = ask(bus, child, accessibleInterface, QStringLiteral("GetRoleName"));
        QDBusPendingCall name = askProperty(bus, child, QStringLiteral("Name"));
        read.append(QJsonObject{{QStringLiteral("role"), textOf(role)}, {QStringLiteral("name"), textOf(name)},
            {QStringLiteral("actions"), actions}});
    }
    return read;
}

// A table's cells as its Table interface gives them, row by row: the column
// headers first (row -1), then GetAccessibleAt over every row and column.
QJsonArray cellsOf(QDBusConnection &bus, const Node &table)
{
    // An answer that is no number becomes 0, so an object without the Table interface yields no
    // cells.
    const auto tableProperty = [&](const QString &property) {
        return answerOf(ask(bus, table, propertiesInterface, QStringLiteral("Get"), {tableInterface, property}))
            .toInt();
    };
    const int rows = tableProperty(QStringLiteral("NRows"));
    const int columns = tableProperty(QStringLiteral("NColumns"));
    QJsonArray cells;
    // Row -1 stands for the headers: 2 rows and 3 columns make up to 9 entries, 3 of them headers.
    // With no rows the headers are still read.
    for (int row = -1; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QVariant answer =
                answerOf(row < 0 ? ask(bus, table, tableInterface, QStringLiteral("GetColumnHeader"), {column})
                                 : ask(bus, table, tableInterface, QStringLiteral("GetAccessibleAt"), {row, column}));
            // A position without an object gets no entry, so a cell is to be found by its "row"
            // and "column" and not by its index in the array.
            if (!answer.canConvert<QDBusArgument>())
                continue;
            QString service;
            QDBusObjectPath path;
            const QDBusArgument reference = answer.value<QDBusArgument>();
            reference.beginStructure();
            reference >> service >> path;
            reference.endStructure();
            // The place stays empty because cells are reported in reading order and are not
            // sorted.
            const Node cell{.service = service, .path = path.path(), .place = {}};
            QDBusPendingCall role = ask(bus, cell, accessibleInterface, QStringLiteral("GetRoleName"));
            QDBusPendingCall name = askProperty(bus, cell, QStringLiteral("Name"));
            cells.append(QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("column"), column},
                {QStringLiteral("role"), textOf(role)}, {QStringLiteral("name"), textOf(name)},
                {QStringLiteral("extents"), extentsOf(bus, cell)},
                {QStringLiteral("children"), childrenRead(bus, cell)}});
        }
    }
    return cells;
}

// Does the action of that name as a screen reader does, waiting for the
// app's answer: whether it had the action and did it.
bool act(QDBusConnection &bus, const Node &node, const QString &action)
{
    // DoAction takes an index, so the name is looked up first and the first exact match is done.
    // False can mean that there are no actions, that none has this name, or that the app answered
    // false.
    const int count = answerOf(ask(bus, node, actionInterface, QStringLiteral("GetNActions"))).toInt();
    for (int index = 0; index < count; ++index) {
        if (answerOf(ask(bus, node, actionInterface, QStringLiteral("GetName"), {index})).toString() != action)
            continue;
        return answerOf(ask(bus, node, actionInterface, QStringLiteral("DoAction"), {index})).toBool();
    }
    return false;
}

// The roles of a question asking for any of several, in the tree's order
// ({"roles":["heading","list item"]}); none when it asks for no such list.
QStringList rolesAsked(const QJsonObject &question)
{
    QStringList roles;
    for (const QJsonValue &role : question.value(QStringLiteral("roles")).toArray())
        roles.append(role.toString());
    return roles;
}

} // namespace

QJsonArray stateNames(quint32 low, quint32 high)
{
    QJsonArray names;
    // Bit n of the low word is state n, and bit n of the high word is state 32 + n. A low word of
    // 0x02001000 has bits 12 and 25 set and gives "focused" and "showing"; a high word of 2 gives
    // state 33, "required". Bits past the end of the table are ignored.
    for (std::size_t bit = 0; bit < atspiStates.size(); ++bit) {
        const quint32 word = bit < 32 ? low : high;
        if (word & (1u << (bit % 32)))
            names.append(QString::fromLatin1(atspiStates[bit]));
    }
    return names;
}

TreeReader::TreeReader(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

QJsonObject TreeReader::answer(const QJsonObject &question)
{
    const QString name = question.value(QStringLiteral("name")).toString();
    const QString role = question.value(QStringLiteral("role")).toString();
    // Presence is kept apart from the value: a question with an empty name looks for objects
    // without a name, while one that leaves the name out does not filter by it.
    const bool byName = question.contains(QStringLiteral("name"));
    const bool byRole = question.contains(QStringLiteral("role"));
    const QString state = question.value(QStringLiteral("state")).toString();
    const bool byState = question.contains(QStringLiteral("state"));
    const bool shownUnderHidden = question.value(QStringLiteral("shownUnderHidden")).toBool();
    const bool withCells = question.value(QStringLiteral("cells")).toBool();
    const QStringList anyOfRoles = rolesAsked(question);

    // Keeps the node beside the finished JSON, because the action is done after the walk and needs
    // the object's address.
    struct Found
    {
        QList<int> place;
        QJsonObject object;
        Node node;
    };
    QList<Found> found;
    // A level at a time, each object's questions sent together: the app
    // answers them one after another without a round trip between.
    QList<Node> level{{.service = QStringLiteral("org.a11y.atspi.Registry"),
        .path = QStringLiteral("/org/a11y/atspi/accessible/root"),
        .place = {}}};
    // Depth 0 is the desktop, depth 1 the applications and 2 onwards their objects. The walk ends
    // at the first level that brings no children.
    for (int depth = 0; !level.isEmpty(); ++depth) {
        QList<QDBusPendingCall> states;
        QList<QDBusPendingCall> names;
        QList<QDBusPendingCall> roles;
        // The three lists grow in step with the level, so index i means the same object in all of
        // them. Waiting inside this loop would bring back a round trip for each question.
        for (const Node &node : level) {
            states.append(ask(m_bus, node, accessibleInterface, QStringLiteral("GetState")));
            names.append(askProperty(m_bus, node, QStringLiteral("Name")));
            roles.append(ask(m_bus, node, accessibleInterface, QStringLiteral("GetRoleName")));
        }
        QList<QDBusPendingCall> children;
        QList<Node> walked;
        for (qsizetype i = 0; i < level.size(); ++i) {
            const QJsonArray nodeStates = statesOf(states[i]);
            const QString nodeName = textOf(names[i]);
            const QString nodeRole = textOf(roles[i]);
            // The desktop and the applications show nothing themselves.
            const bool showing = depth < 2 || nodeStates.contains(QStringLiteral("showing"));
            // In an ordinary question a hidden object ends its branch, and nothing below it is
            // asked. With shownUnderHidden the walk has to go on, since what it looks for lies
            // beneath.
            if (!showing && !shownUnderHidden)
                continue;
            // With shownUnderHidden the other filters are ignored and an object matches when it
            // shows although something above it does not. Otherwise each filter given has to hold,
            // and at least one has to be given: a question without any finds nothing.
            const bool asked = shownUnderHidden ? showing && level[i].underHidden
                                                : (!byName || nodeName == name) && (!byRole || nodeRole == role)
                    && (!byState || nodeStates.contains(state))
                    && (anyOfRoles.isEmpty() || anyOfRoles.contains(nodeRole))
                    && (byName || byRole || byState || !anyOfRoles.isEmpty());
            if (depth >= 2 && asked) {
                QDBusPendingCall description = askProperty(m_bus, level[i], QStringLiteral("Description"));
                QDBusPendingCall extents = ask(m_bus, level[i], componentInterface, QStringLiteral("GetExtents"),
                    {QVariant::fromValue(screenCoordinates)});
                QJsonObject object{{QStringLiteral("role"), nodeRole}, {QStringLiteral("name"), nodeName},
                    {QStringLiteral("description"), textOf(description)}, {QStringLiteral("states"), nodeStates},
                    {QStringLiteral("extents"), extentsOf(extents)}};
                if (withCells)
                    object.insert(QStringLiteral("cells"), cellsOf(m_bus, level[i]));
                found.append({.place = level[i].place, .object = object, .node = level[i]});
            }
            // Sent now and read after the loop, so the children's answers can arrive while the
            // rest of the level is handled. Skipped objects are in neither list, so from here on
            // indexes follow walked and not level.
            children.append(ask(m_bus, level[i], accessibleInterface, QStringLiteral("GetChildren")));
            walked.append(level[i]);
            // Set after the object itself was tested, since the flag speaks of what is above it.
            // Its children take the flag over in childrenOf().
            walked.last().underHidden = walked.last().underHidden || !showing;
        }
        QList<Node> next;
        for (qsizetype i = 0; i < walked.size(); ++i)
            next.append(childrenOf(children[i], walked[i]));
        level = std::move(next);
    }
    // The walk finds objects level by level; sorting by place puts them in the order of reading
    // the tree from top to bottom. Places compare index by index and a parent comes before its
    // children: {0, 2}, then {0, 2, 1}, then {0, 3}.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.place < b.place; });
    // Comes after the sort, so that the action goes to the first match in tree order and to no
    // other. The states reported for that object were read before the action. "acted" is absent
    // when no action was asked for or nothing matched.
    if (const QString action = question.value(QStringLiteral("act")).toString(); !action.isEmpty() && !found.isEmpty())
        found.first().object.insert(QStringLiteral("acted"), act(m_bus, found.first().node, action));
    QJsonArray objects;
    for (const Found &each : found)
        objects.append(each.object);
    return {{QStringLiteral("event"), QStringLiteral("read")}, {QStringLiteral("objects"), objects}};
}

} // namespace quorell::e2e
