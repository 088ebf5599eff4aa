#include "platform/net/detail/ReplyState.h"

#include "platform/net/TransportError.h"
#include "platform/net/detail/ResponseHead.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <climits>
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
    case NetworkError::ContentReSendError: // a send again after a dropped connection, refused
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

bool isLocation(const QByteArray &name)
{
    return name.compare("location", Qt::CaseInsensitive) == 0;
}

// Qt 6.4 at times keeps the header fields of a redirect it followed and joins
// the next response's values onto them with ", " (Location alone is
// replaced). Tells by every field of the redirect but Location being there,
// alone or joined onto.
bool isJoinedOnto(const QList<ReplyState::HeaderField> &fields, const QList<ReplyState::HeaderField> &redirectFields)
{
    if (redirectFields.isEmpty())
        return false;
    return std::all_of(redirectFields.cbegin(), redirectFields.cend(), [&fields](const ReplyState::HeaderField &redirect) {
        return isLocation(redirect.first)
            || std::any_of(fields.cbegin(), fields.cend(), [&redirect](const ReplyState::HeaderField &field) {
                   return field.first.compare(redirect.first, Qt::CaseInsensitive) == 0
                       && (field.second == redirect.second || field.second.startsWith(redirect.second + ", "));
               });
    });
}

} // namespace

ReplyState::ReplyState(QNetworkReply *reply, const CancellationToken &token, std::chrono::milliseconds deadline,
    std::function<void()> onHeadStalled)
    : m_reply(reply)
    , m_onHeadStalled(std::move(onHeadStalled))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyState::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyState::wake);
    connect(reply, &QNetworkReply::finished, this, &ReplyState::onFinished);
    connect(reply, &QObject::destroyed, this, &ReplyState::wake);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(Code::timedOut); });
    m_deadline.start(std::clamp<qint64>(deadline.count(), 0, INT_MAX));
    m_registration = token.onCancel([this] { cancel(); });
}

ReplyState::~ReplyState()
{
    m_registration.reset();
    release();
}

bool ReplyState::hasHead() const
{
    if (isAborted() || !m_reply || m_reply->isFinished())
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && !isRedirectStatus(status.toInt());
}

void ReplyState::throwIfFailed() const
{
    if (m_cancelled || (!m_reply && !m_failure))
        throw Cancelled();
    if (m_failure)
        throw TransportError(*m_failure);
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
    if (isAborted())
        return;
    m_cancelled = true;
    m_registration.reset();
    release();
    wake();
}

void ReplyState::fail(TransportError::Code code)
{
    if (isAborted())
        return;
    m_failure = code;
    m_registration.reset();
    const bool headStalled = code == Code::timedOut && m_reply && !m_reply->isFinished()
        && !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    release();
    if (headStalled && m_onHeadStalled)
        std::exchange(m_onHeadStalled, {})();
    wake();
}

// Once the head is in, Qt may already have queued the reply's own error and
// end (an error status, a closed connection): an abort before they arrive
// makes it report a second error. Deleting the reply instead ends the
// transfer and drops what it still has queued; no signal of the reply is
// ever being delivered here. A reply still waiting for its head is aborted
// as usual, and a finished one has nothing left to stop.
void ReplyState::release()
{
    m_deadline.stop();
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    const bool answered = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (m_reply->isFinished()) {
        m_reply->deleteLater();
    } else if (answered) {
        delete m_reply.data();
    } else {
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
}

QList<ReplyState::HeaderField> ReplyState::headerFields() const
{
    QList<HeaderField> fields = m_reply->rawHeaderPairs();
    if (!isJoinedOnto(fields, m_redirectFields))
        return fields;
    QList<HeaderField> own;
    for (const HeaderField &field : fields) {
        const QByteArray &name = field.first;
        const QByteArray &value = field.second;
        const auto redirect = std::find_if(m_redirectFields.cbegin(), m_redirectFields.cend(),
            [&name](const HeaderField &other) { return other.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (redirect == m_redirectFields.cend() || (isLocation(name) && value != redirect->second))
            own.append({name, value});
        else if (value.startsWith(redirect->second + ", "))
            own.append({name, value.mid(redirect->second.size() + 2)});
    }
    return own;
}

void ReplyState::onMetaData()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && isRedirectStatus(status.toInt()))
        m_redirectFields = m_reply->rawHeaderPairs();
    wake();
}

void ReplyState::onFinished()
{
    m_deadline.stop();
    const bool hasStatus = m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool timedOut = m_failure ? *m_failure == Code::timedOut
                                    : !m_cancelled && m_reply && codeFor(m_reply->error()) == Code::timedOut;
    if (timedOut && !hasStatus && m_onHeadStalled)
        std::exchange(m_onHeadStalled, {})();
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
