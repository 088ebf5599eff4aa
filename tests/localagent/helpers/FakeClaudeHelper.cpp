// A Claude helper app for the launcher's tests, started by them as the
// program would start the real one. It answers on a loopback port of its
// own, publishes the port, a fresh secret and its pid in "helper.json" in
// the app group's folder of $XDG_RUNTIME_DIR (0700, the file 0600), answers
// "GET /v1/status" and "POST /v1/quit" (then removes the file and ends), and
// ends by itself after two minutes, so a failed test leaves nothing running.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Plays the helper's whole life in one process: it listens on a port the system picks, publishes
// how to reach it, answers requests that carry the secret, and takes its file away before it ends.
// main() keeps the order: listen first, then publish, then serve from the event loop. The
// published path ties the steps together, and an empty one stops the start.
QString helperFilePath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QString folder = QDir(runtime).filePath(QStringLiteral("group.com.quorell.app"));
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // The result of mkdir is not looked at, because it also fails when the folder is already
    // there. If the folder is really missing, opening the file in publish() fails instead.
    return QDir(folder).filePath(QStringLiteral("helper.json"));
}

// Writes to a neighbouring file and renames it into place. A rename within one folder swaps the
// whole file at once, so a reader waiting for "helper.json" never sees it half written.
bool publish(const QString &path, quint16 port, const QString &secret)
{
    const QString partial = path + QStringLiteral(".partial");
    QFile file(partial);
    // The permissions are narrowed while the file is still empty, before the secret goes in.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QJsonObject content{{QStringLiteral("port"), int(port)}, {QStringLiteral("secret"), secret},
        {QStringLiteral("pid"), qint64(::getpid())}};
    file.write(QJsonDocument(content).toJson(QJsonDocument::Compact));
    file.close();
    return ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0;
}

// The file is removed only while it still names this process.
void unpublish(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Text that is no JSON gives an empty object, whose pid reads as 0 and never matches, so the
    // file is left alone.
    const QJsonObject content = QJsonDocument::fromJson(file.readAll()).object();
    if (content.value(QStringLiteral("pid")).toInteger() == qint64(::getpid()))
        QFile::remove(path);
}

// The length is sent even for an empty body ("Content-Length: 0"), so the client knows at once
// that nothing follows.
QByteArray response(int status, const QByteArray &reason, const QByteArray &body = {})
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    if (!body.isEmpty())
        head += "Content-Type: application/json\r\n";
    return head + "\r\n" + body;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = helperFilePath();
    QTcpServer server;
    // Port 0 lets the system choose a free one, so helpers of several tests can run side by side.
    if (path.isEmpty() || !server.listen(QHostAddress::LocalHost, 0))
        return 1;
    const QString secret = QString::number(QRandomGenerator::system()->generate64(), 16)
        + QString::number(QRandomGenerator::system()->generate64(), 16);
    // Only after listening: the port is not known earlier, and a client that reads the file may
    // connect at once.
    if (!publish(path, server.serverPort(), secret))
        return 1;
    const QByteArray authorization = "Bearer " + secret.toUtf8();

    // The handlers hold main()'s locals by reference, which works because the event loop runs
    // inside main().
    QObject::connect(&server, &QTcpServer::newConnection, &app, [&] {
        // One signal may stand for several waiting connections, so all are taken.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The pointer is captured by value, since the loop's variable is gone when data
            // arrives.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                // peek() leaves the bytes in the socket. If the blank line has not come yet, the
                // next readyRead sees the head again from its start.
                const QByteArray received = socket->peek(64 * 1024);
                const qsizetype headEnd = received.indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                socket->read(headEnd + 4);
                // Splitting at the line feed leaves a carriage return on each line, which
                // trimmed() removes.
                const QList<QByteArray> lines = received.first(headEnd).split('\n');
                const QList<QByteArray> request = lines.first().trimmed().split(' ');
                bool authorised = false;
                for (const QByteArray &line : lines.mid(1)) {
                    const qsizetype colon = line.indexOf(':');
                    if (colon > 0 && line.first(colon).trimmed().toLower() == "authorization")
                        authorised = line.mid(colon + 1).trimmed() == authorization;
                }
                // value() gives an empty text where a part is missing, so a malformed request line
                // ends in 404 and not in an access out of range.
                const QByteArray method = request.value(0);
                const QByteArray target = request.value(1);
                bool quitting = false;
                // Checked before the target, so without the secret even an unknown address answers
                // 401.
                if (!authorised) {
                    socket->write(response(401, "Unauthorized"));
                } else if (method == "GET" && target == "/v1/status") {
                    socket->write(response(200, "OK", R"({"helper_version":"test","claude":{"installed":false}})"));
                } else if (method == "POST" && target == "/v1/quit") {
                    socket->write(response(202, "Accepted"));
                    quitting = true;
                } else {
                    socket->write(response(404, "Not Found"));
                }
                socket->flush();
                // Quitting ends the event loop that would otherwise send the rest, so the answer
                // is pushed out first.
                socket->waitForBytesWritten(1000);
                socket->disconnectFromHost();
                if (quitting) {
                    // The file goes before the process does, so it does not keep pointing at a
                    // helper that has ended.
                    unpublish(path);
                    app.quit();
                }
            });
        }
    });
    QTimer::singleShot(std::chrono::minutes(2), &app, [&] {
        unpublish(path);
        app.quit();
    });
    return app.exec();
}
