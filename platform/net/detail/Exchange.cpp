#include "platform/net/detail/Exchange.h"

#include "base/async/Cancelled.h"
#include "platform/net/detail/ConnectionPool.h"
#include "platform/net/detail/RequestBytes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtNetwork/QNetworkCookie>

#include <algorithm>
#include <climits>

namespace quorell::net::detail {

namespace {

using Code = TransportError::Code;

constexpr int kMaxRedirects = 50;
// Body bytes held for a reader that is behind, before the connection waits.
constexpr qsizetype kMaxHeldBody = 4 * 1024 * 1024;

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

bool isFieldName(const QByteArray &name, QByteArrayView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

std::optional<QByteArray> firstValue(const QList<Exchange::HeaderField> &fields, QByteArrayView name)
{
    const auto found = std::find_if(fields.cbegin(), fields.cend(),
        [name](const Exchange::HeaderField &field) { return isFieldName(field.first, name); });
    return found == fields.cend() ? std::nullopt : std::optional<QByteArray>(found->second);
}

// Repeats joined onto the first of their name, as HTTP allows; cookies, whose
// dates hold commas, one a line. Each name is looked up once: a head of
// thousands of fields costs no more than reading it.
QList<Exchange::HeaderField> joinedFields(const QList<Exchange::HeaderField> &fields)
{
    QList<Exchange::HeaderField> joined;
    QHash<QByteArray, qsizetype> firstOfName;
    for (const Exchange::HeaderField &field : fields) {
        const QByteArray name = field.first.toLower();
        const auto first = firstOfName.constFind(name);
        if (first == firstOfName.cend()) {
            firstOfName.insert(name, joined.size());
            joined.append(field);
        } else {
            joined[*first].second += (name == "set-cookie" ? "\n" : ", ") + field.second;
        }
    }
    return joined;
}

// A Location's bytes as a URL reference: a byte past ASCII or a control is
// escaped as itself (servers send raw UTF-8, and Latin-1), not replaced.
QUrl locationUrl(const QByteArray &location)
{
    QByteArray escaped;
    escaped.reserve(location.size());
    for (const char c : location) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7e)
            escaped += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            escaped += c;
    }
    return QUrl::fromEncoded(escaped);
}

std::chrono::milliseconds::rep timerInterval(std::chrono::milliseconds duration)
{
    return std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, INT_MAX);
}

} // namespace

Exchange::Exchange(ConnectionPool &pool, HTTPRequest request, const CancellationToken &token,
    std::chrono::milliseconds deadline)
    : m_pool(&pool)
    , m_request(std::move(request))
{
    m_transferTimer.setSingleShot(true);
    m_transferTimer.setInterval(int(timerInterval(m_request.transferTimeout)));
    connect(&m_transferTimer, &QTimer::timeout, this, [this] { end(Code::timedOut); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(Code::timedOut); });
    m_deadline.start(int(timerInterval(deadline)));
    connect(&pool, &QObject::destroyed, this, &Exchange::cancel);
    m_registration = token.onCancel([this] { cancel(); });
    issue(false);
}

Exchange::~Exchange()
{
    m_registration.reset();
}

void Exchange::issue(bool newConnection)
{
    HTTPHeaders headers = m_request.headers;
    if (m_request.keepsCookies && !headers.contains("Cookie")) {
        QByteArrayList pairs;
        for (const QNetworkCookie &cookie : m_pool->cookies().cookiesForUrl(m_request.url))
            pairs.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
        if (!pairs.isEmpty())
            headers.add("Cookie", pairs.join("; "));
    }
    m_connection = newConnection ? nullptr : m_pool->take(m_request.url);
    m_overKeptConnection = m_connection != nullptr;
    if (!m_connection)
        m_connection.reset(new Connection(m_request.url, m_pool->addressFilter()));
    const std::optional<QByteArray> head =
        requestBytes(m_request.method, m_request.url, headers, m_request.body, m_connection->forwarding());
    if (!head)
        return end(Code::badURL);
    connect(m_connection.get(), &Connection::changed, this, &Exchange::onChanged);
    m_transferTimer.start();
    m_connection->send(*head, m_request.body, m_request.method == "HEAD");
}

void Exchange::onChanged()
{
    if (hasEnded() || !m_connection)
        return;
    if (!m_readerBehind)
        m_transferTimer.start();
    Connection &connection = *m_connection;
    const ResponseReader &response = connection.response();
    if (m_status == 0 && response.hasHead()) {
        // A proxy that takes plain http whole asks for its login this way.
        if (response.status() == 407 && connection.forwarding()) {
            m_failureDetail = connection.proxyLoginDetail();
            return end(Code::proxyAuthenticationRequired);
        }
        if (m_request.keepsCookies) {
            for (const auto &[name, value] : response.headerFields()) {
                if (isFieldName(name, "set-cookie"))
                    m_pool->cookies().setCookiesFromUrl(QNetworkCookie::parseCookies(value), m_request.url);
            }
        }
        const std::optional<QByteArray> location = firstValue(response.headerFields(), "location");
        if (m_request.followsRedirects && isRedirectStatus(response.status()) && location && !location->isEmpty())
            return redirect(*location);
        m_status = response.status();
        m_fields = joinedFields(response.headerFields());
    }
    if (m_status != 0) {
        m_body += connection.takeBody();
        if (m_body.size() - m_bodyOffset > kMaxHeldBody) {
            // The wait is the reader's, not the server's: no timeout runs.
            m_readerBehind = true;
            connection.setReading(false);
            m_transferTimer.stop();
        }
    }
    if (response.isComplete()) {
        m_complete = true;
        m_transferTimer.stop();
        m_deadline.stop();
    } else if (const std::optional<Code> failure = connection.failure(); failure || connection.hasEnded()) {
        m_failureDetail = connection.failureDetail();
        // A kept connection the server closed while idle looks the same as
        // one it closed after reading the request: only a GET or a HEAD goes
        // out again, once, on a connection of its own.
        const bool mayNotHaveArrived =
            m_overKeptConnection && !response.hasStarted() && failure == Code::networkConnectionLost;
        if (mayNotHaveArrived && !m_resent && (m_request.method == "GET" || m_request.method == "HEAD")) {
            m_resent = true;
            drop();
            return issue(true);
        }
        return end(failure.value_or(Code::networkConnectionLost));
    }
    wake();
}

void Exchange::redirect(const QByteArray &location)
{
    QUrl target = m_request.url.resolved(locationUrl(location));
    // A login in a Location is never sent on, nor shown in the response.
    target.setUserInfo({});
    if (!target.isValid() || originOf(target) != originOf(m_request.url) || ++m_redirects > kMaxRedirects)
        return end(Code::badServerResponse);
    const int status = m_connection->response().status();
    if (m_connection->isReusable())
        m_pool->keep(std::move(m_connection));
    drop();
    // As RFC 9110 and browsers have it: a 303 asks for the target with a GET
    // (a HEAD stays one), a 301 or 302 turns a POST alone into a GET, and
    // every other method, and 307 and 308 always, keep method and body. A
    // request turned into a GET leaves its content behind.
    const bool becomesGet = (status == 303 && m_request.method != "HEAD")
        || ((status == 301 || status == 302) && m_request.method == "POST");
    if (becomesGet) {
        m_request.method = "GET";
        m_request.body.clear();
        for (const char *name : {"Content-Type", "Content-Encoding", "Content-Language", "Content-Location"})
            m_request.headers.remove(name);
    }
    m_request.url = target;
    m_resent = false;
    issue(false);
}

QByteArray Exchange::read(qsizetype maxSize)
{
    QByteArray bytes;
    if (m_bodyOffset == 0 && maxSize >= m_body.size()) {
        bytes = std::exchange(m_body, {});
    } else {
        bytes = m_body.mid(m_bodyOffset, maxSize);
        m_bodyOffset += bytes.size();
        if (m_bodyOffset == m_body.size()) {
            m_body.clear();
            m_bodyOffset = 0;
        } else if (m_bodyOffset >= kMaxHeldBody) {
            m_body.remove(0, m_bodyOffset);
            m_bodyOffset = 0;
        }
    }
    if (m_readerBehind && m_connection && m_body.size() - m_bodyOffset <= kMaxHeldBody) {
        m_readerBehind = false;
        m_connection->setReading(true);
        m_transferTimer.start();
    }
    return bytes;
}

void Exchange::finishReading()
{
    if (m_complete && m_connection && m_connection->isReusable() && m_pool)
        m_pool->keep(std::move(m_connection));
    drop();
}

void Exchange::throwIfFailed() const
{
    if (m_cancelled)
        throw Cancelled();
    if (m_failure)
        throw TransportError(*m_failure, m_failureDetail);
}

void Exchange::cancel()
{
    if (isAborted())
        return;
    m_cancelled = true;
    stop();
}

void Exchange::fail(TransportError::Code code)
{
    if (isAborted())
        return;
    m_aborted = true;
    m_failure = code;
    m_body.clear();
    m_bodyOffset = 0;
    stop();
}

void Exchange::end(TransportError::Code code)
{
    if (hasEnded())
        return;
    m_failure = code;
    stop();
}

void Exchange::stop()
{
    m_transferTimer.stop();
    m_deadline.stop();
    m_registration.reset();
    drop();
    wake();
}

void Exchange::drop()
{
    m_connection.reset();
}

void Exchange::wake()
{
    if (!m_waiter)
        return;
    // The application, not this exchange, carries the call: the resumed
    // waiter may drop the last reference to it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter = std::exchange(m_waiter, {})] { waiter.resume(); },
        Qt::QueuedConnection);
}

} // namespace quorell::net::detail
