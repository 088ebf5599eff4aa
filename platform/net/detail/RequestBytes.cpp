/*
 * Builds the head of an HTTP/1.1 request as one byte string. Small helpers turn the QUrl into its
 * Host value and request target, and requestBytes() puts these between the request line, the
 * caller's fields and the length of the body. The method and each of the caller's fields are
 * checked on the way, and one refused part gives up the whole head, so the caller gets complete
 * bytes or nothing. No state is kept between calls.
 */
#include "platform/net/detail/RequestBytes.h"

#include <QtCore/QUrl>

#include <algorithm>

namespace quorell::net::detail {

namespace {

bool isToken(QByteArrayView text)
{
    // all_of holds for an empty range, so the emptiness test is what refuses an empty method or
    // field name.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
    });
}

bool isFieldValue(QByteArrayView text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The framing and the connection are the transport's to say.
bool isOwnField(QByteArrayView name)
{
    for (const QByteArrayView own :
        {"host", "content-length", "transfer-encoding", "connection", "proxy-authorization"}) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray hostOf(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 zone names an interface of this computer, nothing the server
    // knows (RFC 6874).
    if (host.contains(':') && host.contains('%'))
        host.truncate(host.indexOf('%'));
    // The URL gives an IPv6 host without brackets, and its colons would run into the port's: ::1
    // on port 8080 becomes [::1]:8080.
    QByteArray field = host.contains(':') ? '[' + host + ']' : host;
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    // port() is -1 when the URL names none. A default port that is named is dropped too: https
    // with 443 gives the bare host, http with 443 keeps :443.
    if (url.port() != -1 && url.port() != defaultPort)
        field += ':' + QByteArray::number(url.port());
    return field;
}

QByteArray targetOf(const QUrl &url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

} // namespace

std::optional<QByteArray> requestBytes(const QByteArray &method, const QUrl &url, const HTTPHeaders &headers,
    const QByteArray &body, const std::optional<ProxyForwarding> &forwarding)
{
    if (!isToken(method))
        return std::nullopt;
    const QByteArray host = hostOf(url);
    const QByteArray target = forwarding ? "http://" + host + targetOf(url) : targetOf(url);
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (forwarding && !forwarding->authorization.isEmpty())
        bytes += "Proxy-Authorization: " + forwarding->authorization + "\r\n";
    const QList<HTTPHeaders::Field> &fields = headers.fields();
    const auto sameName = [](const QByteArray &a, const QByteArray &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QByteArray &name = fields[i].first;
        if (!isToken(name) || !isFieldValue(fields[i].second))
            return std::nullopt;
        // The first field of a name writes the values of all its repeats, so a repeat is only
        // checked here and then skipped. Accept: a, X: b, accept: c goes out as Accept: a, c and
        // then X: b.
        const bool repeat = std::any_of(fields.cbegin(), fields.cbegin() + i,
            [&](const HTTPHeaders::Field &earlier) { return sameName(earlier.first, name); });
        if (repeat || isOwnField(name))
            continue;
        // Cookie pairs are a list of their own (RFC 6265).
        const QByteArray separator = sameName(name, "cookie") ? "; " : ", ";
        // Later values are joined before their own check; the outer loop still reaches them and
        // drops the whole head if one is refused.
        QByteArray joined = fields[i].second;
        for (qsizetype later = i + 1; later < fields.size(); ++later) {
            if (sameName(fields[later].first, name))
                joined += separator + fields[later].second;
        }
        bytes += name + ": " + joined + "\r\n";
    }
    if (!body.isEmpty() || (method != "GET" && method != "HEAD"))
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "\r\n";
    return bytes;
}

} // namespace quorell::net::detail
