/*
 * Fetches one resource by walking its redirects one request at a time. fetch holds the loop, the
 * time limit and the catch that turns an exception from a hop into an empty result; fetchHop makes
 * one request and answers with a body, the next address or neither. Since the transport is told to
 * follow no redirects itself, each new address passes the scheme check and the address filter
 * again. The caller's token and a timer task both feed one cancellation source, so either of them
 * stops the hop under way.
 */
#include "services/linkpreview/SafeWebFetcher.h"

#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/TransportError.h"

#include <algorithm>
#include <memory>

namespace quorell {

namespace {

using namespace std::chrono_literals;

// An address with a user name or password is refused, on the first hop as well as after a
// redirect.
bool safeFetchIsWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()
        && url.userInfo().isEmpty();
}

net::HTTPRequest safeFetchRequest(const QUrl &url, qint64 maxBytes, std::chrono::milliseconds timeout)
{
    net::HTTPRequest request;
    request.url = url;
    request.headers.set("User-Agent", "Mozilla/5.0 (compatible; QuorellLinkPreview/1.0)");
    request.headers.set("Accept", "text/html,application/xhtml+xml,image/*;q=0.9,*/*;q=0.5");
    request.keepsCookies = false;
    request.followsRedirects = false;
    request.maxBodyBytes = maxBytes;
    // A backstop in real time; the policy's limit on the clock ends it first.
    request.transferTimeout = std::max<std::chrono::milliseconds>(timeout, 1s);
    request.deadline = request.transferTimeout;
    return request;
}

// 300 and 304 are not followed and fail the 2xx check in fetchHop.
bool safeFetchIsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// What one request led to: at most one field is set, and with neither the fetch has failed.
struct SafeWebFetcher::Hop
{
    std::optional<FetchedWebResource> resource;
    std::optional<QUrl> redirect;
};

// m_policy has to be declared before m_transport, which reads the filter from the member, not from
// the moved parameter.
SafeWebFetcher::SafeWebFetcher(Clock &clock, WebFetchPolicy policy)
    : m_clock(clock)
    , m_policy(std::move(policy))
    , m_transport(m_policy.allowsAddress)
{
}

SafeWebFetcher::~SafeWebFetcher() = default;

QCoro::Task<std::optional<FetchedWebResource>> SafeWebFetcher::fetch(QUrl url, qint64 maxBytes, BodyLimit limit,
    CancellationToken token)
{
    CancellationSource deadline(token);
    // The time limit fires the fetch's own token; the timer ends with the fetch.
    Clock &clock = m_clock;
    const std::chrono::milliseconds timeout = m_policy.timeout;
    const TaskHandle timer =
        startTaskNow([&clock, timeout, deadline](CancellationToken timerToken) -> QCoro::Task<void> {
            co_await clock.sleep(timeout, timerToken);
            // The captured copy is const in this lambda, so the cancel goes through a local copy.
            CancellationSource expired = deadline;
            expired.cancel();
        });
    // Cancels the timer on every way out, so it does not sleep on after an early answer.
    struct TimerStop
    {
        TaskHandle handle;
        ~TimerStop() { handle.cancel(); }
    } stop{timer};

    try {
        // maxRedirects counts the redirects: 5 allows six requests, and a sixth redirect ends the
        // loop without a result.
        for (int hop = 0; hop <= m_policy.maxRedirects; ++hop) {
            const CancellationToken hopToken = deadline.token();
            Hop result = co_await fetchHop(url, maxBytes, limit, hopToken);
            // A result that comes in after the limit or a cancellation is dropped.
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
    // The transport resolves the host, checks every address and connects to
    // the one checked.
    net::HTTPRequest request = safeFetchRequest(url, maxBytes, m_policy.timeout);
    const std::unique_ptr<net::HTTPStream> stream = co_await m_transport.open(std::move(request), token);
    const int status = stream->status();
    if (safeFetchIsRedirect(status)) {
        const QByteArray location = stream->headers().value("Location").value_or(QByteArray());
        const QUrl next = url.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::StrictMode));
        // An empty Location would resolve to the same address and ask for it again.
        if (location.isEmpty() || !next.isValid())
            co_return Hop{};
        Hop redirected;
        redirected.redirect = next;
        co_return redirected;
    }
    if (status < 200 || status > 299)
        co_return Hop{};
    // A picture that says it is too large is not read at all.
    const bool announcedTooLarge =
        stream->headers().value("Content-Length").value_or(QByteArray()).toLongLong() > maxBytes;
    // A missing or unreadable length reads as 0 and passes; maxBodyBytes then sets the bound.
    if (limit == BodyLimit::refuse && announcedTooLarge)
        co_return Hop{};
    QByteArray body;
    bool whole = true;
    try {
        while (const std::optional<QByteArray> chunk = co_await stream->next())
            body += *chunk;
    } catch (const net::TransportError &error) {
        // The transport hands out the bytes up to the limit before it fails:
        // a page's head is enough.
        whole = limit == BodyLimit::cut && error.code() == net::TransportError::Code::dataLengthExceedsMaximum;
    }
    // A connection lost halfway fails the hop under either limit.
    if (!whole)
        co_return Hop{};
    FetchedWebResource resource;
    resource.url = url;
    resource.contentType = stream->headers().value("Content-Type").value_or(QByteArray());
    resource.body = std::move(body);
    Hop fetched;
    fetched.resource = std::move(resource);
    co_return fetched;
}

} // namespace quorell
