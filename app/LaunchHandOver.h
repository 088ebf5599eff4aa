#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace quorell {

// How long a hand-over connection may take to send its token and link, and
// how many may wait at once; one beyond them is closed.
struct HandOverPatience
{
    std::chrono::milliseconds perConnection{std::chrono::seconds(5)};
    int waiting{8};
};

// One instance per user: a second launch hands its link (an app link, or the
// sign-in callback the browser ends a sign-in with), or the bare wish to see
// the app, to the running instance over a local socket in the user's private
// runtime folder, and exits. Both ends speak only to the same user: the
// sender to a socket that user owns, the listener to peers running as that
// user that prove they can read the instance's token, a secret it writes
// beside the socket (0600) each time it starts listening. A process of the
// same user that is kept from the runtime folder, as agents' commands are,
// hands over nothing. A connection has a few seconds to send its token and
// link, and only a few wait at once: a peer that holds connections open
// idle holds no more descriptors than that. Main thread only.
class LaunchHandOver final : public QObject
{
    Q_OBJECT
public:
    // The link as the second launch was given it, its case kept; empty when
    // it was started without one.
    using Receiver = std::function<void(const QString &link)>;

    using Patience = HandOverPatience;

    LaunchHandOver(QString socketPath, Receiver receiver, Patience patience = {}, QObject *parent = nullptr);
    ~LaunchHandOver() override;

    // Listens at the socket path, replacing a socket nobody answers at any
    // more, and writes a new token; false when another instance listens or
    // the socket or the token cannot be made.
    bool listen();

    // The second process's part: sends link (or none, when empty) to the
    // instance listening at socketPath (waiting for its token while it is
    // still being written) and waits until it was taken. False
    // when nothing of this user listens there, or for a link of more than
    // one line.
    // An instance still starting answers once its event loop runs, which
    // on a loaded machine can take seconds after it began to listen.
    static bool send(const QString &socketPath, const QString &link,
        std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The socket in the user's runtime folder; empty without a private one.
    static QString defaultSocketPath();
    // The file of the listening instance's token, beside its socket.
    static QString tokenPath(const QString &socketPath);
    // The link among the program's arguments (the first is the program): the
    // first one that is an absolute URL of a scheme other than file, as given.
    static std::optional<QString> linkArgument(const QStringList &arguments);

private:
    void accept();
    void read(QLocalSocket *socket);
    // The connection waits no more: its reads and its clock stop.
    void stopWaiting(QLocalSocket *socket);

    QString m_socketPath;
    Receiver m_receiver;
    Patience m_patience;
    QLocalServer *m_server;
    // Connections accepted that have not sent their link yet.
    int m_waiting{0};
    // Of this listening instance; empty while it does not listen.
    QByteArray m_token{};
};

} // namespace quorell
