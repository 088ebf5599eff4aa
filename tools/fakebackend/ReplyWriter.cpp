#include "tools/fakebackend/ReplyWriter.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell::fake {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return QByteArrayLiteral("OK");
    case 201:
        return QByteArrayLiteral("Created");
    case 202:
        return QByteArrayLiteral("Accepted");
    case 204:
        return QByteArrayLiteral("No Content");
    case 206:
        return QByteArrayLiteral("Partial Content");
    case 301:
        return QByteArrayLiteral("Moved Permanently");
    case 302:
        return QByteArrayLiteral("Found");
    case 304:
        return QByteArrayLiteral("Not Modified");
    case 307:
        return QByteArrayLiteral("Temporary Redirect");
    case 400:
        return QByteArrayLiteral("Bad Request");
    case 401:
        return QByteArrayLiteral("Unauthorized");
    case 403:
        return QByteArrayLiteral("Forbidden");
    case 404:
        return QByteArrayLiteral("Not Found");
    case 409:
        return QByteArrayLiteral("Conflict");
    case 413:
        return QByteArrayLiteral("Content Too Large");
    case 416:
        return QByteArrayLiteral("Range Not Satisfiable");
    case 422:
        return QByteArrayLiteral("Unprocessable Content");
    case 426:
        return QByteArrayLiteral("Upgrade Required");
    case 429:
        return QByteArrayLiteral("Too Many Requests");
    case 431:
        return QByteArrayLiteral("Request Header Fields Too Large");
    case 500:
        return QByteArrayLiteral("Internal Server Error");
    case 501:
        return QByteArrayLiteral("Not Implemented");
    case 503:
        return QByteArrayLiteral("Service Unavailable");
    case 505:
        return QByteArrayLiteral("HTTP Version Not Supported");
    default:
        return QByteArrayLiteral("Status");
    }
}

bool statusHasNoBody(int status)
{
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

} // namespace

ReplyWriter::ReplyWriter(QTcpSocket &socket, Reply reply, bool sendBody, bool keepAlive, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_reply(std::move(reply))
    , m_sendBody(sendBody && !statusHasNoBody(m_reply.status))
    ,
    // A scripted "Connection: close" is kept, as it says.
    m_keepAlive(keepAlive && m_reply.framing != Reply::Framing::closeDelimited
        && !listsToken(m_reply.headers, "Connection", "close"))
{
}

void ReplyWriter::start()
{
    m_socket.write(head());
    m_socket.flush();
    if (!m_sendBody) {
        end();
        return;
    }
    sendPart(0);
}

QByteArray ReplyWriter::head() const
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_reply.status) + ' ' + reasonPhrase(m_reply.status) + "\r\n";
    for (const auto &[name, value] : m_reply.headers)
        head += name + ": " + value + "\r\n";
    const HeaderList &scripted = m_reply.headers;
    switch (m_reply.framing) {
    case Reply::Framing::contentLength:
        if (!hasField(scripted, "Content-Length") && !statusHasNoBody(m_reply.status))
            head += "Content-Length: " + QByteArray::number(m_reply.bodySize()) + "\r\n";
        break;
    case Reply::Framing::chunked:
        if (!hasField(scripted, "Transfer-Encoding") && m_sendBody)
            head += "Transfer-Encoding: chunked\r\n";
        break;
    case Reply::Framing::closeDelimited:
        break;
    }
    if (!m_keepAlive && !hasField(scripted, "Connection"))
        head += "Connection: close\r\n";
    return head + "\r\n";
}

void ReplyWriter::sendPart(qsizetype index)
{
    // The client may have left during a pause.
    if (m_done || m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    if (index >= m_reply.parts.size()) {
        end();
        return;
    }
    const Reply::Part &part = m_reply.parts[index];
    auto send = [this, index] {
        const Reply::Part &current = m_reply.parts[index];
        if (!current.produce) {
            writeBody(current.data);
            if (!m_done)
                sendPart(index + 1);
            return;
        }
        const std::optional<QByteArray> produced = current.produce();
        if (!produced) {
            end();
            return;
        }
        writeBody(*produced);
        if (!m_done)
            sendPart(current.repeats && current.delay.count() > 0 ? index : index + 1);
    };
    if (part.delay.count() > 0)
        QTimer::singleShot(part.delay, this, send);
    else
        send();
}

void ReplyWriter::writeBody(const QByteArray &data)
{
    if (data.isEmpty())
        return; // an empty chunk would end a chunked body early
    QByteArray out = data;
    bool dropNow = false;
    if (m_reply.dropAfter) {
        const qint64 budget = std::max<qint64>(0, *m_reply.dropAfter - m_bodyBytesSent);
        if (budget <= out.size()) {
            out.truncate(budget);
            dropNow = true;
        }
    }
    if (m_reply.framing == Reply::Framing::chunked)
        m_socket.write(QByteArray::number(data.size(), 16) + "\r\n" + out + (dropNow ? "" : "\r\n"));
    else
        m_socket.write(out);
    m_socket.flush();
    m_bodyBytesSent += out.size();
    if (dropNow)
        closeConnection();
}

void ReplyWriter::end()
{
    if (m_done)
        return;
    if (m_sendBody && m_reply.dropAfter) {
        // The script asked for a cut at or past the end: cut there.
        closeConnection();
        return;
    }
    if (m_sendBody && m_reply.framing == Reply::Framing::chunked)
        m_socket.write("0\r\n\r\n");
    m_socket.flush();
    if (!m_keepAlive) {
        closeConnection();
        return;
    }
    m_done = true;
    Q_EMIT finished(true);
}

void ReplyWriter::closeConnection()
{
    m_done = true;
    // Graceful: what was written still reaches the client before the FIN.
    m_socket.disconnectFromHost();
    Q_EMIT finished(false);
}

} // namespace quorell::fake
