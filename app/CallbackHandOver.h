#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace quorell {

// The browser ends a sign-in by starting the app with the callback URL as its
// argument. That second process hands the URL to the running one over a
// local socket in the user's private runtime folder and exits. Both ends
// speak only to the same user: the sender to a socket that user owns, the
// listener to peers running as that user. Main thread only.
class CallbackHandOver final : public QObject
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const QUrl &url)>;

    CallbackHandOver(QString socketPath, Receiver receiver, QObject *parent = nullptr);
    ~CallbackHandOver() override;

    // Listens at the socket path, replacing a socket nobody answers at any
    // more; false when another instance listens or the socket cannot be made.
    bool listen();

    // The second process's part: sends url to the instance listening at
    // socketPath and waits until it was taken. False when nothing of this
    // user listens there.
    static bool send(const QString &socketPath, const QUrl &url,
        std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // The socket in the user's runtime folder; empty without a private one.
    static QString defaultSocketPath();
    // The callback URL among the program's arguments (the first is the
    // program): the first one that is an absolute URL of a scheme other than
    // file.
    static std::optional<QUrl> callbackArgument(const QStringList &arguments);

private:
    void accept();
    void read(QLocalSocket *socket);

    QString m_socketPath;
    Receiver m_receiver;
    QLocalServer *m_server;
};

} // namespace quorell
