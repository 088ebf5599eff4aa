#include "app/LaunchHandOver.h"

#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/logging/LoggingCategory.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTimer>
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
// The token: 32 random bytes as hex, its own line before the link's.
constexpr qsizetype kTokenBytes = 32;
constexpr qsizetype kTokenLineBytes = 2 * kTokenBytes;

QByteArray newToken()
{
    QByteArray bytes(kTokenBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), kTokenBytes / 4);
    return bytes.toHex();
}

// Takes as long whatever the first difference, so the time of a refusal
// tells nothing of the token.
bool isSameToken(QByteArrayView given, QByteArrayView token)
{
    if (given.size() != token.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

std::optional<QByteArray> readToken(const QString &socketPath)
{
    try {
        return ProtectedFiles::readSecret(LaunchHandOver::tokenPath(socketPath), kTokenLineBytes);
    } catch (const ProtectedFileError &) {
        return std::nullopt;
    }
}

bool isPeerOfThisUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && size == sizeof(peer) && peer.uid == ::geteuid();
}

bool isSocketOfThisUser(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid();
}

} // namespace

LaunchHandOver::LaunchHandOver(QString socketPath, Receiver receiver, Patience patience, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_receiver(std::move(receiver))
    , m_patience(patience)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LaunchHandOver::accept);
}

LaunchHandOver::~LaunchHandOver()
{
    if (m_token.isEmpty())
        return;
    try {
        ProtectedFiles::remove(tokenPath(m_socketPath));
    } catch (const ProtectedFileError &) {
        // A token left behind is replaced at the next listen.
    }
}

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
    if (!m_server->listen(m_socketPath)) {
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // Left behind by an instance that ended without closing it.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath))
            return false;
    }
    // Written once the socket is ours, so another instance's stays as it is.
    const QByteArray token = newToken();
    try {
        ProtectedFiles::write(tokenPath(m_socketPath), token);
    } catch (const ProtectedFileError &error) {
        qCWarning(lcHandOver).noquote() << "No hand-over:" << error.message();
        m_server->close();
        return false;
    }
    m_token = token;
    return true;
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
        if (m_waiting >= m_patience.waiting) {
            qCWarning(lcHandOver) << "Refused a hand-over while" << m_waiting << "others wait";
            socket->abort();
            continue;
        }
        ++m_waiting;
        auto *clock = new QTimer(socket);
        clock->setObjectName(QStringLiteral("hand-over-clock"));
        clock->setSingleShot(true);
        connect(clock, &QTimer::timeout, this, [this, socket] {
            qCWarning(lcHandOver) << "Closed a hand-over that sent no link in time";
            stopWaiting(socket);
            socket->abort();
        });
        // Gone before its link: a peer that closed, or one refused.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { stopWaiting(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        clock->start(m_patience.perConnection);
        read(socket);
    }
}

void LaunchHandOver::stopWaiting(QLocalSocket *socket)
{
    // Once for each connection: its connections to this end with it.
    if (disconnect(socket, nullptr, this, nullptr))
        --m_waiting;
    if (auto *clock = socket->findChild<QTimer *>(QStringLiteral("hand-over-clock"), Qt::FindDirectChildrenOnly))
        clock->stop();
}

void LaunchHandOver::read(QLocalSocket *socket)
{
    // The token's line, then one link's.
    const QByteArray pending = socket->peek(kTokenLineBytes + 1 + kHandOverMaxLineBytes + 1);
    const qsizetype tokenEnd = pending.indexOf('\n');
    if (tokenEnd >= 0 && !isSameToken(QByteArrayView(pending).first(tokenEnd), m_token)) {
        qCWarning(lcHandOver) << "Refused a hand-over without this instance's token";
        stopWaiting(socket);
        socket->abort();
        return;
    }
    const qsizetype linkEnd = tokenEnd < 0 ? -1 : pending.indexOf('\n', tokenEnd + 1);
    if (linkEnd < 0) {
        if (socket->bytesAvailable() > kTokenLineBytes + 1 + kHandOverMaxLineBytes) {
            stopWaiting(socket);
            socket->abort();
        }
        return;
    }
    // One URL a connection.
    stopWaiting(socket);
    const QByteArray line = pending.sliced(tokenEnd + 1, linkEnd - tokenEnd - 1).trimmed();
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
    // The instance listens before it writes its token: a launch in between
    // waits for the token rather than starting a second app.
    const QDeadlineTimer deadline(timeout);
    std::optional<QByteArray> token = readToken(socketPath);
    while (!token && !deadline.hasExpired()) {
        QThread::msleep(20);
        token = readToken(socketPath);
    }
    if (!token || token->contains('\n'))
        return false;
    socket.write(*token + '\n' + line);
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

QString LaunchHandOver::tokenPath(const QString &socketPath)
{
    return socketPath + QStringLiteral(".token");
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
