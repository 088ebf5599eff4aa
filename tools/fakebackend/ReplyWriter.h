#pragma once

#include "tools/fakebackend/Reply.h"

#include <QtCore/QObject>

class QTcpSocket;

namespace quorell::fake {

// Writes one scripted reply to a socket: the head, then each part after its
// pause, flushed on its own, in the reply's framing; drops the connection
// where the script says so.
class ReplyWriter : public QObject
{
    Q_OBJECT
public:
    ReplyWriter(QTcpSocket &socket, Reply reply, bool sendBody, bool keepAlive, QObject *parent = nullptr);

    void start();

Q_SIGNALS:
    // keptOpen is false when the reply ended the connection.
    void finished(bool keptOpen);

private:
    QByteArray head() const;
    void sendPart(qsizetype index);
    void writeBody(const QByteArray &data);
    void end();
    void closeConnection();

    QTcpSocket &m_socket;
    Reply m_reply;
    bool m_sendBody;
    bool m_keepAlive;
    qint64 m_bodyBytesSent = 0;
    bool m_done = false;
};

} // namespace quorell::fake
