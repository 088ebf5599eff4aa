#pragma once

#include "tools/fakebackend/Connection.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"
#include "tools/fakebackend/Route.h"
#include "tools/fakebackend/Router.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

namespace quorell::fake {

// A scripted HTTP/1.1 server on 127.0.0.1 for tests and the demo. Routes
// answer by script (Route), every request is recorded exactly as sent, and
// unknown paths get a 404 JSON body. Lives on the thread that made it.
class FakeBackend : public QObject, private RequestDispatcher
{
    Q_OBJECT
public:
    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    // Binds 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port = 0);
    QString errorString() const;
    quint16 port() const;
    QUrl baseUrl() const; // http://127.0.0.1:PORT
    QUrl apiUrl() const; // baseUrl with the path "/api/v1"

    // The script of a method and path pattern such as
    // "/api/v1/threads/{id}/messages"; the same route on every call.
    Route &on(const QByteArray &method, const QByteArray &pathPattern);

    // Every complete request, in arrival order.
    const QList<Request> &requests() const { return m_requests; }
    // Those of one method and raw path (the query left out).
    QList<Request> requests(QByteArrayView method, QByteArrayView rawPath) const;
    void clearRequests() { m_requests.clear(); }
    int openConnections() const { return m_connections; }

Q_SIGNALS:
    // A reply's head is going out; for one line of log: never headers.
    void replied(const QByteArray &method, const QByteArray &path, int status);

private:
    Outcome dispatch(Request &request) override;
    void replying(const Request &request, int status) override;
    void acceptConnections();

    QTcpServer m_server;
    Router m_router;
    QList<Request> m_requests;
    int m_connections = 0;
};

} // namespace quorell::fake
