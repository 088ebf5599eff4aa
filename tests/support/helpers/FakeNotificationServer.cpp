// A desktop notification server of our own for tests: it owns
// "org.freedesktop.Notifications" on the bus it is given (the session bus
// without --bus), writes every Notify and CloseNotification it receives as
// one JSON line on standard output, and emits ActionInvoked and
// NotificationClosed when told so on standard input:
//   action <id> <key>      a click on the notification or one of its buttons
//   close <id> <reason>    the notification went away (1 expired, 2 dismissed)
// It writes {"event":"ready"} once it owns the name and ends when standard
// input closes.
//   --bus <address>   the bus to serve on
//   --body-markup     claim that bodies are read as markup
//   --refuse          answer every Notify with an error

#include "tests/support/helpers/NotificationServerObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype busAt = arguments.indexOf(QStringLiteral("--bus"));
    QDBusConnection bus = busAt > 0 && busAt + 1 < arguments.size()
        ? QDBusConnection::connectToBus(arguments[busAt + 1], QStringLiteral("fake-notification-server"))
        : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "fake notification server: no bus\n");
        return 1;
    }
    quorell::test::NotificationServerObject server(arguments.contains(QStringLiteral("--body-markup")),
        arguments.contains(QStringLiteral("--refuse")));
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "fake notification server: the name is taken\n");
        return 1;
    }
    quorell::test::writeRecord({{QStringLiteral("event"), QStringLiteral("ready")}});

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            server.command(QString::fromUtf8(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    });
    return app.exec();
}
