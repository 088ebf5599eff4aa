#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/HTTPTransport.h"
#include "services/linkpreview/WebAddressPolicy.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

class Clock;

struct WebFetchPolicy
{
    // Every hop's host is resolved and each of its addresses must pass.
    WebAddressFilter allowsAddress = isPublicWebAddress;
    int maxRedirects = 5;
    // For the whole fetch, redirects included, measured on the injected clock.
    std::chrono::milliseconds timeout{10'000};
};

struct FetchedWebResource
{
    QUrl url; // after the redirects that were followed
    QByteArray contentType;
    QByteArray body;
};

// Fetches pages and pictures that outside text points at, for previews,
// over a transport of its own whose connect step checks the addresses: each
// hop must be http or https, its host must resolve to addresses the policy
// allows, and the connection goes to the address that was checked (the host
// travels in the Host header and the certificate check), so a name that
// resolves differently a moment later cannot reach this machine or its
// network. No cookies, no cache, no credentials; redirects are followed by
// hand, each one checked again. Main thread only.
class SafeWebFetcher
{
public:
    enum class BodyLimit {
        cut,    // a longer body is cut at the limit (a page's head is enough)
        refuse, // a longer body fails the fetch (a picture cut short is no picture)
    };

    SafeWebFetcher(Clock &clock, WebFetchPolicy policy = {});
    ~SafeWebFetcher();
    SafeWebFetcher(const SafeWebFetcher &) = delete;
    SafeWebFetcher &operator=(const SafeWebFetcher &) = delete;

    // A 2xx answer, or nothing for every failure: a refused hop, a transport
    // error, another status, the time limit, cancellation. Never throws.
    QCoro::Task<std::optional<FetchedWebResource>> fetch(QUrl url, qint64 maxBytes, BodyLimit limit,
        CancellationToken token = {});

private:
    struct Hop;
    QCoro::Task<Hop> fetchHop(QUrl url, qint64 maxBytes, BodyLimit limit, CancellationToken token);

    Clock &m_clock;
    WebFetchPolicy m_policy;
    net::HTTPTransport m_transport;
};

} // namespace quorell
