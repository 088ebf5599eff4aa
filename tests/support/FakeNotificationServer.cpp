/*
 * Runs the notification server as a child process and talks to it in lines. Commands go to its
 * standard input through send(); its standard output brings one JSON object a line, which
 * readRecords() sorts into the ready flag, the notifications and the close requests. Those arrive
 * only while events are processed or the process is waited on, so the wait methods pump the loop
 * until the lists are long enough. start() must have succeeded before commands are sent.
 */
#include "tests/support/FakeNotificationServer.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::test {

FakeNotificationServer::~FakeNotificationServer()
{
    stop();
}

void FakeNotificationServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Its input closing ends it.
    m_process.closeWriteChannel();
    // Up to five seconds to leave by itself, then it is killed. The second wait collects the
    // killed process and returns at once if it had already ended.
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

bool FakeNotificationServer::start(const QString &busAddress, Options options)
{
    QStringList arguments;
    if (!busAddress.isEmpty())
        arguments << QStringLiteral("--bus") << busAddress;
    if (options.bodyMarkup)
        arguments << QStringLiteral("--body-markup");
    if (options.refuse)
        arguments << QStringLiteral("--refuse");
    // The child's error output goes to the test's own, which keeps standard output for records
    // alone.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readRecords(); });
    m_process.start(QStringLiteral(QUORELL_FAKE_NOTIFICATION_SERVER), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    // Also stops when the child exits early, so a server that cannot start fails the call without
    // using up the whole deadline.
    pumpUntil([this] { return m_ready || m_process.state() == QProcess::NotRunning; });
    return m_ready;
}

bool FakeNotificationServer::waitForNotifications(qsizetype count)
{
    // Counts from the start of the object, not from this call: after two notifications, waiting
    // for one more means passing 3.
    return pumpUntil([&] { return m_notifications.size() >= count; });
}

bool FakeNotificationServer::waitForCloseRequests(qsizetype count)
{
    return pumpUntil([&] { return m_closeRequests.size() >= count; });
}

void FakeNotificationServer::invokeAction(uint id, const QString &actionKey)
{
    send("action " + QByteArray::number(id) + ' ' + actionKey.toUtf8());
}

void FakeNotificationServer::close(uint id, uint reason)
{
    send("close " + QByteArray::number(id) + ' ' + QByteArray::number(reason));
}

void FakeNotificationServer::send(const QByteArray &line)
{
    // The newline ends the command: close(7, 2) sends "close 7 2". Waiting for the write pushes it
    // out without the event loop having to run.
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(5000);
}

void FakeNotificationServer::readRecords()
{
    m_output.append(m_process.readAllStandardOutput());
    // A read can end in the middle of a line. Complete lines are taken off the front one by one,
    // and a rest without a newline stays in m_output until more arrives.
    for (qsizetype end = m_output.indexOf('\n'); end >= 0; end = m_output.indexOf('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(m_output.left(end)).object();
        m_output.remove(0, end + 1);
        const QString event = record.value(QStringLiteral("event")).toString();
        if (event == QStringLiteral("ready")) {
            m_ready = true;
        } else if (event == QStringLiteral("close")) {
            // Read as a 64-bit integer first, since an unsigned id above 2147483647 does not fit
            // an int.
            m_closeRequests.append(uint(record.value(QStringLiteral("id")).toInteger()));
        } else if (event == QStringLiteral("notify")) {
            QStringList actions;
            for (const QJsonValue &action : record.value(QStringLiteral("actions")).toArray())
                actions.append(action.toString());
            m_notifications.append({
                .id = uint(record.value(QStringLiteral("id")).toInteger()),
                .appName = record.value(QStringLiteral("app_name")).toString(),
                .replacesId = uint(record.value(QStringLiteral("replaces_id")).toInteger()),
                .summary = record.value(QStringLiteral("summary")).toString(),
                .body = record.value(QStringLiteral("body")).toString(),
                .actions = actions,
                .hints = record.value(QStringLiteral("hints")).toObject().toVariantMap(),
                .expireTimeout = record.value(QStringLiteral("expire_timeout")).toInt(),
            });
        }
    }
}

} // namespace quorell::test
