#include "app/LaunchHandOver.h"

#include "platform/logging/LoggingCategory.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcHandOver, "handover")

// A link is a line of text; anything longer is no link.
constexpr qsizetype kHandOverMaxLineBytes = 16 * 1024;
const QByteArray kHandOverTaken = QByteArrayLiteral("ok\n");

bool isPeerOfThisUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && size == sizeof(peer) && peer.uid == ::geteuid();
}

bool isSocketOfThisUser(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid();
}

} // namespace

LaunchHandOver::LaunchHandOver(QString socketPath, Receiver receiver, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_receiver(std::move(receiver)),
      m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LaunchHandOver::accept);
}

LaunchHandOver::~LaunchHandOver() = default;

bool LaunchHandOver::listen()
{
    if (m_socketPath.isEmpty())
        return false;
    // Listening replaces whatever socket is there, so ask first.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false; // another instance takes the callbacks
    }
    if (m_server->listen(m_socketPath))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Left behind by an instance that ended without closing it.
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

void LaunchHandOver::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isPeerOfThisUser(*socket)) {
            qCWarning(lcHandOver) << "Refused a hand-over from another user";
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void LaunchHandOver::read(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kHandOverMaxLineBytes)
            socket->abort();
        return;
    }
    // One URL a connection.
    disconnect(socket, nullptr, this, nullptr);
    const QByteArray line = socket->readLine(kHandOverMaxLineBytes + 1).trimmed();
    socket->write(kHandOverTaken);
    socket->disconnectFromServer();
    m_receiver(QString::fromUtf8(line));
}

bool LaunchHandOver::send(const QString &socketPath, const QString &link, std::chrono::milliseconds timeout)
{
    // A callback may carry the provider's codes: only to a socket of this user.
    if (socketPath.isEmpty() || !isSocketOfThisUser(socketPath))
        return false;
    if (link.contains(QLatin1Char('\n')) || link.contains(QLatin1Char('\r')))
        return false;
    const QByteArray line = link.toUtf8() + '\n';
    if (line.size() > kHandOverMaxLineBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    const int waitMs = int(timeout.count());
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(line);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    while (socket.bytesAvailable() < kHandOverTaken.size()) {
        if (!socket.waitForReadyRead(waitMs))
            return false;
    }
    return socket.read(kHandOverTaken.size()) == kHandOverTaken;
}

QString LaunchHandOver::defaultSocketPath()
{
    // Qt checks that the folder is the user's own and private.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/quorell-instance");
}

std::optional<QString> LaunchHandOver::linkArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && !url.isRelative() && url.scheme() != QLatin1String("file"))
            return arguments.at(i);
    }
    return std::nullopt;
}

} // namespace quorell
