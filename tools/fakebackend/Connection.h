#pragma once

#include "tools/fakebackend/Limits.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/RequestParser.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>
#include <memory>
#include <variant>

class QTcpSocket;

namespace quorell::fake {

class Gate;
class ReplyWriter;

// A request that switches its connection to another protocol (a WebSocket
// upgrade): from the request's end on, the socket and the bytes read past
// the request belong to takeOver, which answers it.
struct ProtocolSwitch
{
    std::function<void(QTcpSocket *socket, QByteArray buffered)> takeOver;
};

// What a connection asks of the server for each complete request.
class RequestDispatcher
{
public:
    using Outcome = std::variant<Reply, std::shared_ptr<Gate>, ProtocolSwitch>;

    // Whether what answers this head may read the whole body.
    virtual bool needsBody(const Request &head) = 0;
    // Records the request and decides what answers it.
    virtual Outcome dispatch(Request &request) = 0;
    // The reply's head is about to go out, its body of bodyBytes after it
    // (none for a switch of protocol).
    virtual void replying(const Request &request, int status, qsizetype bodyBytes) = 0;

protected:
    ~RequestDispatcher() = default;
};

// One client connection: reads requests one after another (keep-alive and
// pipelining), answers each in turn, and closes where HTTP or the script
// says so, or once it has been idle for the limit's time. Emits closed()
// once, also when it handed its socket over to another protocol; the server
// deletes it then.
class Connection : public QObject
{
    Q_OBJECT
public:
    // Takes the socket as a child.
    Connection(QTcpSocket *socket, RequestDispatcher &dispatcher, const Limits &limits, QObject *parent = nullptr);
    ~Connection() override;

Q_SIGNALS:
    void closed();

private:
    void readRequests();
    void answer(const Reply &reply);
    void switchProtocol(const ProtocolSwitch &protocolSwitch);
    void write(const Reply &reply, bool sendBody, bool keepAlive);
    void replyFinished(bool keptOpen);
    void refuse(int status);
    void onDisconnected();

    QTcpSocket *m_socket;
    RequestDispatcher &m_dispatcher;
    RequestParser m_parser;
    Request m_current;
    QTimer m_idle;
    bool m_busy = false;
    bool m_closed = false;
    std::shared_ptr<Gate> m_heldGate;
    ReplyWriter *m_writer = nullptr;
};

} // namespace quorell::fake
