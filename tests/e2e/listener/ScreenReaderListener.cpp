/*
 * Subscribes to accessibility events on the bus and writes each one it cares about to stdout as a
 * line of JSON. listen() has to come first: it connects the signals, registers the events and
 * starts the desktop poll, and leave() takes the registrations back. Signals then reach heard(),
 * which handles name and focus changes itself with blocking calls and passes shown objects to
 * hearShown(), which waits for no role. The name branch keeps its state between events in m_names,
 * m_counts and m_justRead.
 */
#include "tests/e2e/listener/ScreenReaderListener.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <cstdio>

namespace quorell::e2e {

namespace {

const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString registryPath = QStringLiteral("/org/a11y/atspi/registry");

const QStringList &events()
{
    // The last part of each string is what heard() compares with the signal's first argument. A
    // new event therefore needs an entry here and a branch there, and also a member in listen()'s
    // connect loop when another signal carries it.
    static const QStringList events{QStringLiteral("object:property-change:accessible-name"),
        QStringLiteral("object:state-changed:focused"), QStringLiteral("object:state-changed:showing")};
    return events;
}

} // namespace

void say(const QJsonObject &line)
{
    // Compact JSON escapes line breaks inside strings, so the newline added here is the only one
    // and a reader can split the output by lines. The flush matters when stdout is a pipe, where a
    // line would otherwise sit in the buffer.
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
}

ScreenReaderListener::ScreenReaderListener(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    connect(&m_desktopPoll, &QTimer::timeout, this, &ScreenReaderListener::lookAtDesktop);
}

bool ScreenReaderListener::listen()
{
    for (const QString &member : {QStringLiteral("PropertyChange"), QStringLiteral("StateChanged")}) {
        // Empty service and path match any sender and object, so applications that start later are
        // heard too. Connecting comes before registering, so that nothing sent in answer to the
        // registration is missed.
        if (!m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), member, this,
                SLOT(heard(QDBusMessage)))) {
            std::fprintf(stderr, "screen reader listener: cannot listen to %s\n", qPrintable(member));
            return false;
        }
    }
    // As a screen reader's client library does: the registry tells the
    // applications which events someone listens to, and they send only those.
    for (const QString &event : events()) {
        const QDBusMessage reply = m_bus.call(QDBusMessage::createMethodCall(registryService, registryPath,
                                                  registryService, QStringLiteral("RegisterEvent"))
            << event);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "screen reader listener: the registry refused %s: %s\n", qPrintable(event),
                qPrintable(reply.errorMessage()));
            return false;
        }
    }
    // Said after the last registration was accepted and before the poll starts, so "ready"
    // precedes "app".
    say({{QStringLiteral("event"), QStringLiteral("ready")}});
    m_desktopPoll.start(50);
    return true;
}

void ScreenReaderListener::leave()
{
    // These calls block, so each request has been answered or has failed when leave() returns. The
    // replies are not looked at.
    for (const QString &event : events()) {
        m_bus.call(QDBusMessage::createMethodCall(registryService, registryPath, registryService,
                       QStringLiteral("DeregisterEvent"))
            << event);
    }
}

void ScreenReaderListener::heard(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    // Arguments 0, 1 and 3 are read below: the detail, the new state as 1 or 0, and the carried
    // value.
    if (args.size() < 4)
        return;
    const QString detail = args[0].toString();
    // Two applications may use the same path, so the sender's bus name is part of the key.
    const QString object = message.service() + message.path();
    if (message.member() == QLatin1String("PropertyChange") && detail == QLatin1String("accessible-name")) {
        // A bridge may carry the new name or only the object: then it is
        // read at once, as a screen reader would speak it.
        const QVariant carried = args[3].value<QDBusVariant>().variant();
        // Anything but a string, such as a reference to the object, counts as no name and leads to
        // a read.
        const bool carriesName = carried.metaType() == QMetaType::fromType<QString>();
        if (!carriesName && m_justRead.contains(object))
            return;
        const QString name = carriesName ? carried.toString() : accessibleProperty(message, QStringLiteral("Name"));
        if (!carriesName && m_justRead.isEmpty())
            // Events already queued come before this: until then the read
            // covers the object's changes.
            QTimer::singleShot(0, this, [this] { m_justRead.clear(); });
        // Must stay below the isEmpty() test: that test schedules one clearing for each batch, at
        // its first object. Inserted earlier, the set would not be empty there, nothing would
        // clear it, and later changes of the object would be dropped.
        if (!carriesName)
            m_justRead.insert(object);
        const auto last = m_names.constFind(object);
        // Worked out before the insert below overwrites the last name.
        const bool repeated = last != m_names.cend() && *last == name;
        m_names.insert(object, name);
        // A missing key starts at 0, so the first telling counts 1. An object told "A", "B", "A"
        // gives counts 1, 1, 2 and is not repeated at any of them; "A", "A" gives 1, 2 with the
        // second repeated.
        const int count = ++m_counts[object + QLatin1Char('\n') + name];
        say({{QStringLiteral("event"), QStringLiteral("name")}, {QStringLiteral("object"), object},
            {QStringLiteral("name"), name}, {QStringLiteral("count"), count}, {QStringLiteral("repeated"), repeated}});
    } else if (message.member() == QLatin1String("StateChanged") && detail == QLatin1String("showing")
        && args[1].toInt() == 1) {
        hearShown(message);
    } else if (message.member() == QLatin1String("StateChanged") && detail == QLatin1String("focused")
        && args[1].toInt() == 1) {
        const QDBusMessage role = m_bus.call(QDBusMessage::createMethodCall(message.service(), message.path(),
            accessibleInterface, QStringLiteral("GetRoleName")));
        const QJsonObject window = windowAround(message.service(), message.path());
        // Without a window around the object both window values are undefined, and QJsonObject
        // then leaves those keys out of the line.
        say({{QStringLiteral("event"), QStringLiteral("focus")}, {QStringLiteral("object"), object},
            {QStringLiteral("name"), accessibleProperty(message, QStringLiteral("Name"))},
            {QStringLiteral("role"), role.arguments().value(0).toString()},
            {QStringLiteral("window"), window.value(QStringLiteral("name"))},
            {QStringLiteral("windowRole"), window.value(QStringLiteral("role"))}});
    }
}

void ScreenReaderListener::hearShown(const QDBusMessage &message)
{
    // Every widget shown comes here: its role is asked without waiting, so
    // that a page of them holds up nothing else heard meanwhile.
    auto *role = new QDBusPendingCallWatcher(m_bus.asyncCall(QDBusMessage::createMethodCall(message.service(),
                                                 message.path(), accessibleInterface, QStringLiteral("GetRoleName"))),
        this);
    // The message is captured by copy, because the caller's reference is gone when the answer
    // comes. The announcement can therefore be written after lines for events heard later. A
    // failed call gives an empty role name, which ends the lambda silently.
    connect(role, &QDBusPendingCallWatcher::finished, this, [this, role, message] {
        role->deleteLater();
        const QString roleName = QDBusPendingReply<QString>(*role).value();
        // What a screen reader presents as it shows, wherever the focus is.
        if (roleName != QLatin1String("notification") && roleName != QLatin1String("alert"))
            return;
        say({{QStringLiteral("event"), QStringLiteral("announcement")},
            {QStringLiteral("object"), message.service() + message.path()}, {QStringLiteral("role"), roleName},
            {QStringLiteral("name"), accessibleProperty(message, QStringLiteral("Name"))}});
    });
}

void ScreenReaderListener::lookAtDesktop()
{
    const QDBusMessage reply =
        m_bus.call(QDBusMessage::createMethodCall(registryService, QStringLiteral("/org/a11y/atspi/accessible/root"),
                       propertiesInterface, QStringLiteral("Get"))
            << accessibleInterface << QStringLiteral("ChildCount"));
    if (reply.arguments().value(0).value<QDBusVariant>().variant().toInt() > 0) {
        // Stopping here keeps "app" to one line: applications that join later are not told.
        m_desktopPoll.stop();
        say({{QStringLiteral("event"), QStringLiteral("app")}});
    }
}

QString ScreenReaderListener::accessibleProperty(const QDBusMessage &of, const QString &name)
{
    // Reads the property from the object that sent the message, as it is now and not as it was
    // when the event left. An answer without a variant ends as an empty string.
    const QDBusMessage reply =
        m_bus.call(QDBusMessage::createMethodCall(of.service(), of.path(), propertiesInterface, QStringLiteral("Get"))
            << accessibleInterface << name);
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
}

QJsonObject ScreenReaderListener::windowAround(const QString &service, const QString &path)
{
    const QStringList windows{QStringLiteral("frame"), QStringLiteral("dialog"), QStringLiteral("window")};
    QString at = path;
    // Far enough for any tree the app builds; a loop of parents ends too.
    for (int depth = 0; depth < 64; ++depth) {
        // The climb starts at the parent, so the object's own role is not tested. The nearest
        // window wins: a button on a page in a dialog gives the dialog, even when a frame lies
        // above it.
        const QDBusMessage parent =
            m_bus.call(QDBusMessage::createMethodCall(service, at, propertiesInterface, QStringLiteral("Get"))
                << accessibleInterface << QStringLiteral("Parent"));
        const QDBusArgument reference =
            parent.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
        QString parentService;
        QDBusObjectPath parentPath;
        reference.beginStructure();
        reference >> parentService >> parentPath;
        reference.endStructure();
        // Up to the application: the desktop's is another service.
        if (parentService != service || parentPath.path().isEmpty()
            || parentPath.path() == QLatin1String("/org/a11y/atspi/null"))
            return {};
        at = parentPath.path();
        const QDBusMessage role =
            m_bus.call(QDBusMessage::createMethodCall(service, at, accessibleInterface, QStringLiteral("GetRoleName")));
        const QString roleName = role.arguments().value(0).toString();
        if (windows.contains(roleName)) {
            const QDBusMessage name =
                m_bus.call(QDBusMessage::createMethodCall(service, at, propertiesInterface, QStringLiteral("Get"))
                    << accessibleInterface << QStringLiteral("Name"));
            return {{QStringLiteral("name"), name.arguments().value(0).value<QDBusVariant>().variant().toString()},
                {QStringLiteral("role"), roleName}};
        }
    }
    return {};
}

} // namespace quorell::e2e
