#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

namespace net {
class HTTPTransport;
}

// The one way to talk to the Claude helper app: plain HTTP on a loopback
// port with a bearer secret, both read from the helper's file afresh for
// every request, so a helper that restarted elsewhere is found by the next
// one. A value, copied freely; each copy shares its session. Failures are
// ClaudeHelperError (rejected, notRunning, malformed), our own Cancelled,
// and json::JSONError for a status or facts reply that is no JSON at all.
// Main thread only.
class ClaudeHelperClient
{
public:
    struct Endpoint
    {
        // 1 to 65535.
        int port = 0;
        // Not empty; sent as the bearer token, never logged.
        QString secret{};

        friend bool operator==(const Endpoint &, const Endpoint &) = default;
    };

    using EndpointProvider = std::function<std::optional<Endpoint>()>;

    struct Status
    {
        QString helperVersion{};
        bool claudeInstalled = false;
        std::optional<QString> claudeVersion{};
        // Absent when the helper did not say.
        std::optional<bool> signedIn{};
        std::optional<QString> subscription{};

        friend bool operator==(const Status &, const Status &) = default;
    };

    // One event of a turn that runs in the helper.
    struct Fact
    {
        qint64 seq = 0;
        QString kind{};
        QJsonObject data{};

        friend bool operator==(const Fact &, const Fact &) = default;
    };

    struct Facts
    {
        QList<Fact> facts{};
        // The helper has finished the turn.
        bool done = false;

        friend bool operator==(const Facts &, const Facts &) = default;
    };

    ClaudeHelperClient(EndpointProvider endpointProvider, std::shared_ptr<net::HTTPTransport> session);

    // A session of a caller's own: nothing kept on disk. No request of the
    // client keeps or sends a cookie.
    static std::shared_ptr<net::HTTPTransport> ephemeralSession();

    // Every operation copies what it needs at its start, so the client may go
    // away while a request runs. A turn id goes into the path as one encoded
    // segment; one that cannot (empty, ".", "..") is notRunning, unsent.

    // GET "/v1/status", 50 s, 200.
    QCoro::Task<Status> status(CancellationToken token = {}) const;
    // POST "/v1/sign-in", 10 s, 202.
    QCoro::Task<void> signIn(CancellationToken token = {}) const;
    // POST "/v1/quit", 1 s, 202.
    QCoro::Task<void> quit(CancellationToken token = {}) const;
    // POST "/v1/turns" with the caller's turn request, 15 s, 202.
    QCoro::Task<void> startTurn(QJsonObject turnRequest, CancellationToken token = {}) const;
    // POST "/v1/turns/" + turn id + "/stop", 10 s, 202.
    QCoro::Task<void> stopTurn(QString turnId, CancellationToken token = {}) const;
    // POST "/v1/turns/" + turn id + "/approval", 10 s: true on 200, false on
    // 409 (no such approval waits).
    QCoro::Task<bool> resolveApproval(QString turnId, QString approvalId, QString choice,
        CancellationToken token = {}) const;
    // GET "/v1/turns/" + turn id + "/facts?after=" + after, 35 s, 200.
    QCoro::Task<Facts> facts(QString turnId, qint64 after, CancellationToken token = {}) const;
    // POST "/v1/account-session/end" with {"account_session": stamp}, 2 s, 202.
    QCoro::Task<void> endAccountSession(quint64 stamp, CancellationToken token = {}) const;

    // The status and facts replies as read from a 200 body.
    static Status decodeStatus(const QByteArray &body);
    static Facts decodeFacts(const QByteArray &body);

private:
    EndpointProvider m_endpointProvider;
    std::shared_ptr<net::HTTPTransport> m_session;
};

} // namespace quorell
