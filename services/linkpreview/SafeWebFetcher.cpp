#include "services/linkpreview/SafeWebFetcher.h"

#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"
#include "services/linkpreview/HostLookup.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QCoro/QCoroSignal>

#include <algorithm>

namespace quorell {

namespace {

bool safeFetchIsWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()
        && url.userInfo().isEmpty();
}

// Deleted from the event loop: the hop may end inside the object's own
// signal, which resumed it.
struct SafeFetchLaterDeleter
{
    void operator()(QObject *object) const
    {
        object->disconnect();
        if (auto *reply = qobject_cast<QNetworkReply *>(object))
            reply->abort();
        object->deleteLater();
    }
};
template <typename T>
using SafeFetchOwned = std::unique_ptr<T, SafeFetchLaterDeleter>;

QNetworkRequest safeFetchRequest(const QUrl &url, const QHostAddress &address, std::chrono::milliseconds timeout)
{
    QUrl pinned = url;
    pinned.setHost(address.toString());
    QNetworkRequest request(pinned);
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    request.setRawHeader("Host", host);
    request.setPeerVerifyName(url.host());
    request.setRawHeader("User-Agent", "Mozilla/5.0 (compatible; QuorellLinkPreview/1.0)");
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,image/*;q=0.9,*/*;q=0.5");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // HTTP/2 would name the address, not the host, as the request's authority.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A backstop in real time; the policy's limit on the clock ends it first.
    request.setTransferTimeout(static_cast<int>(std::max<qint64>(timeout.count(), 1000)));
    return request;
}

bool safeFetchIsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

struct SafeWebFetcher::Hop
{
    std::optional<FetchedWebResource> resource;
    std::optional<QUrl> redirect;
};

SafeWebFetcher::SafeWebFetcher(Clock &clock, WebFetchPolicy policy)
    : m_clock(clock), m_policy(std::move(policy)), m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setCookieJar(nullptr);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

SafeWebFetcher::~SafeWebFetcher() = default;

QCoro::Task<std::optional<FetchedWebResource>> SafeWebFetcher::fetch(QUrl url, qint64 maxBytes, BodyLimit limit,
    CancellationToken token)
{
    CancellationSource deadline(token);
    // The time limit fires the fetch's own token; the timer ends with the fetch.
    Clock &clock = m_clock;
    const std::chrono::milliseconds timeout = m_policy.timeout;
    const TaskHandle timer = startTaskNow([&clock, timeout, deadline](CancellationToken timerToken) -> QCoro::Task<void> {
        co_await clock.sleep(timeout, timerToken);
        CancellationSource expired = deadline;
        expired.cancel();
    });
    struct TimerStop
    {
        TaskHandle handle;
        ~TimerStop() { handle.cancel(); }
    } stop{timer};

    try {
        for (int hop = 0; hop <= m_policy.maxRedirects; ++hop) {
            const CancellationToken hopToken = deadline.token();
            Hop result = co_await fetchHop(url, maxBytes, limit, hopToken);
            if (deadline.isCancelled())
                co_return std::nullopt;
            if (!result.redirect)
                co_return std::move(result.resource);
            url = *result.redirect;
        }
    } catch (...) {
        // Every failure, cancellation and the time limit included, is no result.
    }
    co_return std::nullopt;
}

QCoro::Task<SafeWebFetcher::Hop> SafeWebFetcher::fetchHop(QUrl url, qint64 maxBytes, BodyLimit limit,
    CancellationToken token)
{
    if (!safeFetchIsWebScheme(url))
        co_return Hop{};

    const SafeFetchOwned<HostLookup> lookup(new HostLookup);
    HostLookup *lookupRaw = lookup.get();
    const CancellationRegistration lookupCancel = token.onCancel([lookupRaw] { lookupRaw->abort(); });
    lookup->start(url.host());
    if (!lookup->isFinished())
        co_await qCoro(lookupRaw, &HostLookup::finished);
    token.throwIfCancelled();
    const QList<QHostAddress> addresses = lookup->addresses();
    if (addresses.isEmpty()
        || !std::all_of(addresses.cbegin(), addresses.cend(), [this](const QHostAddress &a) { return m_policy.allowsAddress(a); }))
        co_return Hop{};

    const SafeFetchOwned<QNetworkReply> reply(m_manager->get(safeFetchRequest(url, addresses.first(), m_policy.timeout)));
    QNetworkReply *raw = reply.get();
    QByteArray body;
    bool overflowed = false;
    const qint64 readLimit = limit == BodyLimit::refuse ? maxBytes + 1 : maxBytes;
    const auto abortLater = [raw] { QTimer::singleShot(0, raw, &QNetworkReply::abort); };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, maxBytes, limit, &overflowed, abortLater] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (limit == BodyLimit::refuse && length.isValid() && length.toLongLong() > maxBytes && !overflowed) {
            overflowed = true;
            abortLater();
        }
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, readLimit, &body, &overflowed, abortLater] {
        if (overflowed) {
            raw->skip(raw->bytesAvailable());
            return;
        }
        body += raw->read(readLimit - body.size());
        if (body.size() >= readLimit) {
            overflowed = true;
            abortLater();
        }
    });
    const CancellationRegistration replyCancel = token.onCancel(abortLater);
    if (!raw->isFinished())
        co_await qCoro(raw, &QNetworkReply::finished);
    token.throwIfCancelled();
    if (!overflowed)
        body += raw->readAll().left(readLimit - body.size());

    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (safeFetchIsRedirect(status)) {
        const QByteArray location = raw->rawHeader("Location");
        const QUrl next = url.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::StrictMode));
        if (location.isEmpty() || !next.isValid())
            co_return Hop{};
        Hop redirected;
        redirected.redirect = next;
        co_return redirected;
    }
    if (status < 200 || status > 299)
        co_return Hop{};
    if (limit == BodyLimit::refuse && (overflowed || body.size() > maxBytes))
        co_return Hop{};
    // A cut body ends in our abort; anything else must have arrived whole.
    if (raw->error() != QNetworkReply::NoError && !(overflowed && limit == BodyLimit::cut))
        co_return Hop{};
    FetchedWebResource resource;
    resource.url = url;
    resource.contentType = raw->rawHeader("Content-Type");
    resource.body = body.left(maxBytes);
    Hop fetched;
    fetched.resource = std::move(resource);
    co_return fetched;
}

} // namespace quorell
