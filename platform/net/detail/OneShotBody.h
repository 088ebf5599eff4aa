#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>

class QNetworkReply;

namespace quorell::net::detail {

// A request's body (empty for most methods), handed to Qt so that Qt must ask
// before it sends the request again. Qt 6.4 resends an idempotent request by
// itself, on a new connection, when the server closes the connection before
// the answer is complete, even after its head; its network thread has the
// body rewound here, on the reply's thread, after the head already received
// was handed over, and waits. Refusing the rewind makes Qt end the reply with
// ContentReSendError before anything more is written.
//
// A rewind is granted only where the request may never have reached the
// server: once, for a GET whose first send went over a connection kept from an
// earlier request (the server may have closed it while idle), until its answer
// begins (a second answer would run into the first); and once for each
// redirect Qt follows, which sends the body anew.
class OneShotBody : public QIODevice
{
    Q_OBJECT
public:
    OneShotBody(QByteArray bytes, bool resendableOverReusedConnection);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 position) override;

    // Learns from the reply sending this body when it connects anew and when
    // it is redirected.
    void follow(const QNetworkReply &reply);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
    bool m_resendable;
    bool m_overNewConnection = false;
    bool m_redirected = false;
};

} // namespace quorell::net::detail
