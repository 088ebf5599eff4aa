// A screen reader's ear for the roads, run as a process of its own on the
// session's bus: it turns the screen reader on as one does (ScreenReaderEnabled
// on the launcher's org.a11y.Status), tells the accessibility bus's address,
//
//   {"event":"bus","address":…}
//
// waits for that bus's registry to run (the road starts it at the address),
// then listens as ScreenReaderListener writes, until stdin closes and it
// leaves. A line on stdin asks it to read the tree, as TreeReader answers.

#include "tests/e2e/listener/ScreenReaderListener.h"
#include "tests/e2e/listener/TreeReader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>

#include <cstdio>
#include <unistd.h>

namespace {

const QString launcherService = QStringLiteral("org.a11y.Bus");
const QString launcherPath = QStringLiteral("/org/a11y/bus");

int fail(const QString &why)
{
    std::fprintf(stderr, "screen reader listener: %s\n", qPrintable(why));
    return 1;
}

// Whether the name comes onto the bus within ten seconds.
bool appears(QDBusConnection &bus, const QString &name)
{
    for (int tries = 0; tries < 200; ++tries) {
        if (bus.interface()->isServiceRegistered(name).value())
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return fail(QStringLiteral("no session bus"));
    if (!appears(session, launcherService))
        return fail(QStringLiteral("no accessibility bus launcher on the session bus"));

    // What a screen reader sets as it starts; an application reads it once
    // the launcher is there.
    const QDBusMessage enabled =
        session.call(QDBusMessage::createMethodCall(launcherService, launcherPath,
                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"))
            << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
            << QVariant::fromValue(QDBusVariant(true)));
    if (enabled.type() != QDBusMessage::ReplyMessage)
        return fail(QStringLiteral("the screen reader cannot be turned on: ") + enabled.errorMessage());
    const QDBusReply<QString> address = session.call(
        QDBusMessage::createMethodCall(launcherService, launcherPath, launcherService, QStringLiteral("GetAddress")));
    if (!address.isValid() || address.value().isEmpty())
        return fail(QStringLiteral("the launcher gives no accessibility bus"));
    quorell::e2e::say({{QStringLiteral("event"), QStringLiteral("bus")}, {QStringLiteral("address"), address.value()}});

    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    if (!bus.isConnected())
        return fail(QStringLiteral("cannot reach the accessibility bus: ") + bus.lastError().message());
    if (!appears(bus, QStringLiteral("org.a11y.atspi.Registry")))
        return fail(QStringLiteral("no registry on the accessibility bus"));

    quorell::e2e::ScreenReaderListener listener(bus);
    if (!listener.listen())
        return 1;
    quorell::e2e::TreeReader reader(bus);
    QByteArray asked;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            listener.leave();
            app.quit();
            return;
        }
        asked.append(chunk, count);
        for (qsizetype end = asked.indexOf('\n'); end >= 0; end = asked.indexOf('\n')) {
            const QJsonObject question = QJsonDocument::fromJson(asked.left(end)).object();
            asked.remove(0, end + 1);
            if (question.contains(QStringLiteral("read")))
                quorell::e2e::say(reader.answer(question.value(QStringLiteral("read")).toObject()));
        }
    });
    return app.exec();
}
