/*
 * Runs a virtual X display and a dunst daemon as child processes, and learns what dunst showed
 * from a log in a temporary folder. start() has to come first: it brings up the display, writes
 * the script and the configuration, then launches dunst with the display number and the bus
 * address. From then on the script appends to the log, which shown() parses whole on each call and
 * waitForShown() polls. actOnNewest() finds the daemon through the bus address start() kept.
 */
#include "tests/e2e/StockNotifications.h"

#include "tests/support/Async.h"
#include "tests/support/EndProcess.h"

#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QUuid>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

namespace quorell::e2e {

namespace {

QString stockLogPath(const QTemporaryDir &folder)
{
    return folder.filePath(QStringLiteral("shown.log"));
}

bool writeFile(const QString &path, const QByteArray &text, QFileDevice::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.setPermissions(permissions);
}

bool ownsNotifications(const QString &busAddress)
{
    // connectToBus() hands back the existing connection when a name is already in use, so a new
    // UUID gives each poll its own.
    const QString name = QStringLiteral("stock-notifications-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool owned = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, name);
        owned =
            bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
    }
    // The block above has let go of its handle by now; this drops the one Qt keeps under the name,
    // so repeated polling does not pile up connections.
    QDBusConnection::disconnectFromBus(name);
    return owned;
}

} // namespace

StockNotifications::~StockNotifications()
{
    // The daemon goes before the display it draws on.
    test::endProcess(m_daemon);
    test::endProcess(m_display);
}

bool StockNotifications::start(const QString &busAddress)
{
    if (!m_folder.isValid())
        return false;
    m_busAddress = busAddress;

    // Xvfb takes the first free display number and writes it to the file.
    const QString displayFile = m_folder.filePath(QStringLiteral("display"));
    m_display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The shell is there to open descriptor 3 on the file, whose path arrives as $1 and so needs
    // no escaping. With exec, Xvfb takes the shell's place, and ending m_display ends the server
    // itself.
    m_display.start(QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>\"$1\""),
            QStringLiteral("sh"), displayFile});
    QString display;
    if (!test::pumpUntil([&] {
            QFile file(displayFile);
            if (file.open(QIODevice::ReadOnly))
                display = QString::fromLatin1(file.readAll()).trimmed();
            // An Xvfb that exits early ends the wait too; display is then still empty, which the
            // check after it turns into a failure.
            return !display.isEmpty() || m_display.state() == QProcess::NotRunning;
        })
        || display.isEmpty())
        return false;

    // Every notification shown runs the script: one line each, its id and
    // its texts in base64, written at once so that two scripts running
    // together cannot mix their lines.
    const QString script = m_folder.filePath(QStringLiteral("shown.sh"));
    const QByteArray scriptText =
        "#!/bin/sh\nline=\"$DUNST_ID\"\nfor field in \"$1\" \"$2\" \"$3\"; do "
        "line=\"$line $(printf '%s' \"$field\" | base64 -w0)\"; done\nprintf '%s\\n' \"$line\" >> '"
        + stockLogPath(m_folder).toUtf8() + "'\n";
    const QString config = m_folder.filePath(QStringLiteral("dunstrc"));
    const QByteArray configText =
        "[global]\n    font = DejaVu Sans 9\n[shown]\n    summary = \"*\"\n    script = " + script.toUtf8() + "\n";
    if (!writeFile(script, scriptText, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || !writeFile(config, configText, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    // Left in place, this could lead dunst to the surrounding Wayland session instead of the
    // virtual display.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
    // The wait also ends when dunst exits, so the state is checked once more to tell that from
    // success.
    return m_daemon.waitForStarted(5000)
        && test::pumpUntil([&] { return ownsNotifications(busAddress) || m_daemon.state() == QProcess::NotRunning; })
        && m_daemon.state() == QProcess::Running;
}

QList<StockNotifications::Shown> StockNotifications::shown() const
{
    QList<Shown> shown;
    QFile log(stockLogPath(m_folder));
    if (!log.open(QIODevice::ReadOnly))
        return shown;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // An empty text still leaves its separator: id 7 with "A", "Hi" and no body is logged as
        // "7 QQ== SGk= " and splits into four fields, the last one empty. The empty piece after
        // the final newline has one field and is skipped.
        if (fields.size() != 4)
            continue;
        const auto text = [](const QByteArray &field) { return QString::fromUtf8(QByteArray::fromBase64(field)); };
        shown.append({.id = fields[0].toUInt(),
            .appName = text(fields[1]),
            .summary = text(fields[2]),
            .body = text(fields[3])});
    }
    return shown;
}

bool StockNotifications::waitForShown(qsizetype count)
{
    // The count runs from the start of the log, not from this call: after two notifications,
    // waiting for the next one takes a count of 3.
    return test::pumpUntil([&] { return shown().size() >= count; });
}

bool StockNotifications::actOnNewest()
{
    QProcess control;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    control.setProcessEnvironment(environment);
    control.setProcessChannelMode(QProcess::ForwardedChannels);
    control.start(QStringLiteral("dunstctl"), {QStringLiteral("action"), QStringLiteral("0")});
    // The event loop runs meanwhile: the app hears the daemon's answer.
    return control.waitForStarted(5000) && test::pumpUntil([&] { return control.state() == QProcess::NotRunning; })
        && control.exitStatus() == QProcess::NormalExit && control.exitCode() == 0;
}

} // namespace quorell::e2e
