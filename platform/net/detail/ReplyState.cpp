#include "platform/net/detail/ReplyState.h"

#include "platform/net/TransportError.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkReply>

#include <utility>

namespace quorell::net::detail {

namespace {

using NetworkError = QNetworkReply::NetworkError;
using Code = TransportError::Code;

// The errors QNetworkReply derives from an HTTP status alone.
bool isStatusError(NetworkError error)
{
    switch (error) {
    case NetworkError::ProtocolInvalidOperationError:
    case NetworkError::AuthenticationRequiredError:
    case NetworkError::ContentAccessDenied:
    case NetworkError::ContentOperationNotPermittedError:
    case NetworkError::ContentNotFoundError:
    case NetworkError::ProxyAuthenticationRequiredError:
    case NetworkError::ContentConflictError:
    case NetworkError::ContentGoneError:
    case NetworkError::UnknownContentError:
    case NetworkError::InternalServerError:
    case NetworkError::OperationNotImplementedError:
    case NetworkError::ServiceUnavailableError:
    case NetworkError::UnknownServerError:
        return true;
    default:
        return false;
    }
}

Code codeFor(NetworkError error)
{
    switch (error) {
    case NetworkError::TimeoutError:
    case NetworkError::OperationCanceledError: // a transfer timeout; our own aborts never get here
        return Code::timedOut;
    case NetworkError::ConnectionRefusedError:
    case NetworkError::ProxyConnectionRefusedError:
    case NetworkError::ProxyNotFoundError:
    case NetworkError::ProxyTimeoutError:
        return Code::cannotConnectToHost;
    case NetworkError::RemoteHostClosedError:
    case NetworkError::ProxyConnectionClosedError:
        return Code::networkConnectionLost;
    case NetworkError::HostNotFoundError:
        return Code::cannotFindHost;
    case NetworkError::SslHandshakeFailedError:
        return Code::secureConnectionFailed;
    case NetworkError::TemporaryNetworkFailureError:
    case NetworkError::NetworkSessionFailedError:
    case NetworkError::BackgroundRequestNotAllowedError:
        return Code::notConnectedToInternet;
    case NetworkError::ProtocolUnknownError:
        return Code::badURL;
    case NetworkError::ProtocolFailure:
    case NetworkError::TooManyRedirectsError:
    case NetworkError::InsecureRedirectError: // a redirect to another origin, refused
        return Code::badServerResponse;
    default:
        return Code::unknown;
    }
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

} // namespace

ReplyState::ReplyState(QNetworkReply *reply, const CancellationToken &token)
    : m_reply(reply)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyState::wake);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyState::wake);
    connect(reply, &QNetworkReply::finished, this, &ReplyState::wake);
    connect(reply, &QObject::destroyed, this, &ReplyState::wake);
    m_registration = token.onCancel([this] { cancel(); });
}

ReplyState::~ReplyState()
{
    m_registration.reset();
    if (m_reply) {
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }
}

bool ReplyState::hasHead() const
{
    if (!m_reply || m_reply->isFinished())
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && !isRedirectStatus(status.toInt());
}

void ReplyState::throwIfFailed() const
{
    if (m_cancelled || !m_reply)
        throw Cancelled();
    const NetworkError error = m_reply->error();
    if (error == NetworkError::NoError)
        return;
    const bool hasStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (hasStatus && isStatusError(error))
        return;
    throw TransportError(codeFor(error));
}

void ReplyState::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_registration.reset();
    // abort() finishes the reply at once, closing its connection; the waiter
    // resumes from the event loop.
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
    wake();
}

void ReplyState::wake()
{
    if (!m_waiter)
        return;
    // The application, not this state, carries the call: the resumed waiter
    // may drop the last reference to the state.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter = std::exchange(m_waiter, {})] { waiter.resume(); },
        Qt::QueuedConnection);
}

} // namespace quorell::net::detail
