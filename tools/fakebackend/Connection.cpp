/*
 * Turns the bytes of one socket into requests and their answers, one request at a time. Arriving
 * bytes go to the parser; a complete request goes to the dispatcher, whose outcome is written at
 * once, waits on a gate, or gives the socket away. m_busy holds back parsing until the writer has
 * finished. m_closed marks the end, by disconnect or handover, and later callbacks check it.
 */
#include "tools/fakebackend/Connection.h"

#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/ReplyWriter.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtNetwork/QTcpSocket>

#include <utility>

namespace quorell::fake {

Connection::Connection(QTcpSocket *socket, RequestDispatcher &dispatcher, const Limits &limits, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_dispatcher(dispatcher)
    , m_parser([&dispatcher](const Request &head) { return dispatcher.needsBody(head); }, limits.maxBodyBytes,
          limits.recordedBodyBytes)
{
    m_socket->setParent(this);
    // Parts go out as written; Nagle would hold small ones back until the
    // client's delayed ACK.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_idle.setSingleShot(true);
    m_idle.setInterval(limits.idleTimeout);
    connect(&m_idle, &QTimer::timeout, m_socket, [this] { m_socket->disconnectFromHost(); });
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::readRequests);
    connect(m_socket, &QTcpSocket::disconnected, this, &Connection::onDisconnected);
    m_idle.start();
}

Connection::~Connection() = default;

void Connection::readRequests()
{
    if (m_closed)
        return;
    m_parser.append(m_socket->readAll());
    // Bytes that arrive during an answer wait in the parser: parsing on would replace m_current,
    // which a held reply still needs.
    if (m_busy)
        return;
    // Idle means neither answering nor hearing anything.
    m_idle.start();
    switch (m_parser.parse()) {
    case RequestParser::State::needMore:
        return;
    case RequestParser::State::failed:
        refuse(m_parser.errorStatus());
        return;
    case RequestParser::State::complete:
        break;
    }
    m_current = m_parser.takeRequest();
    m_busy = true;
    // A gate may hold the reply past the idle limit, so the timer rests until the next
    // readRequests().
    m_idle.stop();
    RequestDispatcher::Outcome outcome = m_dispatcher.dispatch(m_current);
    if (auto *reply = std::get_if<Reply>(&outcome)) {
        answer(*reply);
        return;
    }
    if (auto *protocolSwitch = std::get_if<ProtocolSwitch>(&outcome)) {
        switchProtocol(*protocolSwitch);
        return;
    }
    m_heldGate = std::get<std::shared_ptr<Gate>>(std::move(outcome));
    // The gate can outlive this connection, hence the weak pointer; m_closed covers the time
    // between the close and the deferred deletion.
    m_heldGate->attach([self = QPointer<Connection>(this)](const Reply &reply) {
        if (self && !self->m_closed)
            self->answer(reply);
    });
}

void Connection::answer(const Reply &reply)
{
    m_dispatcher.replying(m_current, reply.status, m_current.method == "HEAD" ? 0 : reply.bodySize());
    write(reply, m_current.method != "HEAD", m_parser.keepAlive());
}

void Connection::switchProtocol(const ProtocolSwitch &protocolSwitch)
{
    m_dispatcher.replying(m_current, 101, 0);
    m_closed = true;
    // The idle slot calls through m_socket, which is null after the handover.
    m_idle.stop();
    // Cut first, so that the socket's later reads and its disconnect no longer reach this object.
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    socket->setParent(nullptr);
    protocolSwitch.takeOver(socket, m_parser.takeBuffered());
    Q_EMIT closed();
}

void Connection::write(const Reply &reply, bool sendBody, bool keepAlive)
{
    m_writer = new ReplyWriter(*m_socket, reply, sendBody, keepAlive, this);
    connect(m_writer, &ReplyWriter::finished, this, &Connection::replyFinished);
    m_writer->start();
}

void Connection::replyFinished(bool keptOpen)
{
    // The writer is still emitting finished() here, so its deletion has to wait for the event
    // loop.
    m_writer->deleteLater();
    m_writer = nullptr;
    m_heldGate.reset();
    m_busy = false;
    // The next pipelined request is answered from the event loop: answering
    // it from inside this reply's end would nest one level per request.
    if (keptOpen)
        QMetaObject::invokeMethod(this, &Connection::readRequests, Qt::QueuedConnection);
}

void Connection::refuse(int status)
{
    // Busy as for a real request, so bytes arriving during the refusal are not parsed.
    m_busy = true;
    m_idle.stop();
    write(
        Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("The request could not be read.")}}, status),
        true, false);
}

void Connection::onDisconnected()
{
    if (m_closed)
        return;
    m_closed = true;
    m_idle.stop();
    // The gate is kept until its reply is finished, so a released one here means the client left
    // during the answer, not before it.
    if (m_heldGate && !m_heldGate->isReleased())
        m_heldGate->markClientDisconnected();
    Q_EMIT closed();
}

} // namespace quorell::fake
