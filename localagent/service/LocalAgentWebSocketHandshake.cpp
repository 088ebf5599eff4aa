#include "localagent/service/LocalAgentWebSocketHandshake.h"

#include "base/websocket/WebSocketFrame.h"

#include <QtCore/QList>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <array>

namespace quorell::relayhandshake {

namespace {

constexpr qsizetype kKeyBytes = 16;

// The fields the handshake writes itself; a caller's may not stand in for them.
bool isHandshakeField(const QByteArray &name)
{
    static constexpr std::array<QByteArrayView, 6> own{"host", "upgrade", "connection", "sec-websocket-key",
        "sec-websocket-version", "content-length"};
    const QByteArray lower = name.toLower();
    return lower.startsWith("sec-websocket-")
        || std::any_of(own.cbegin(), own.cend(), [&lower](QByteArrayView field) { return lower == field; });
}

// RFC 9110's token characters.
bool isFieldName(const QByteArray &name)
{
    static constexpr QByteArrayView punctuation("!#$%&'*+-.^_`|~");
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || punctuation.contains(c);
    });
}

bool isFieldValue(const QByteArray &value)
{
    return std::none_of(value.cbegin(), value.cend(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

struct HeadField
{
    QByteArray name;
    QByteArray value;
};

// The head's fields, or none when a line is no field (no colon, a name that
// is no token, a folded line).
std::optional<QList<HeadField>> headFields(const QList<QByteArray> &lines)
{
    QList<HeadField> fields;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line.first(colon);
        if (!isFieldName(name))
            return std::nullopt;
        fields.append({name.toLower(), line.sliced(colon + 1).trimmed()});
    }
    return fields;
}

QList<QByteArray> valuesOf(const QList<HeadField> &fields, QByteArrayView name)
{
    QList<QByteArray> values;
    for (const HeadField &field : fields) {
        if (field.name == name)
            values.append(field.value);
    }
    return values;
}

// Whether a comma-separated field of that name lists the token, in any case.
bool listsToken(const QList<HeadField> &fields, QByteArrayView name, QByteArrayView token)
{
    for (const QByteArray &value : valuesOf(fields, name)) {
        for (const QByteArray &item : value.split(',')) {
            if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

QByteArray newKey()
{
    std::array<quint32, kKeyBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), kKeyBytes).toBase64();
}

std::optional<QByteArray> upgradeRequest(const QNetworkRequest &request, const QByteArray &key)
{
    const QUrl url = request.url();
    const QString scheme = url.scheme();
    const bool secure = scheme == QLatin1String("wss");
    if (!url.isValid() || (!secure && scheme != QLatin1String("ws")) || url.host().isEmpty())
        return std::nullopt;

    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = secure ? 443 : 80;
    if (const int port = url.port(defaultPort); port != defaultPort)
        host += ':' + QByteArray::number(port);

    QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key
        + "\r\nSec-WebSocket-Version: 13\r\n";
    for (const QByteArray &name : request.rawHeaderList()) {
        const QByteArray value = request.rawHeader(name);
        if (!isFieldName(name) || !isFieldValue(value) || isHandshakeField(name))
            return std::nullopt;
        head += name + ": " + value + "\r\n";
    }
    return head + "\r\n";
}

Answer answer(QByteArrayView head, const QByteArray &key)
{
    if (!head.endsWith("\r\n\r\n"))
        return Answer::invalid;
    // Up to the blank line: every line then ends with CR LF, and nothing follows.
    QList<QByteArray> lines = head.chopped(2).toByteArray().split('\n');
    lines.removeLast();
    for (QByteArray &line : lines) {
        if (!line.endsWith('\r'))
            return Answer::invalid;
        line.chop(1);
    }
    const QByteArray status = lines.takeFirst();
    // "HTTP/1.1 " and three digits, then a space and the reason, or nothing.
    if (!status.startsWith("HTTP/1.1 ") || status.size() < 12 || (status.size() > 12 && status[12] != ' '))
        return Answer::invalid;
    const QByteArray code = status.sliced(9, 3);
    if (!std::all_of(code.cbegin(), code.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return Answer::invalid;
    const std::optional<QList<HeadField>> fields = headFields(lines);
    if (!fields)
        return Answer::invalid;
    if (code != "101")
        return Answer::refused;
    const bool switches = listsToken(*fields, "upgrade", "websocket") && listsToken(*fields, "connection", "upgrade")
        && valuesOf(*fields, "sec-websocket-accept") == QList<QByteArray>{webSocketAccept(key)}
        && valuesOf(*fields, "sec-websocket-extensions").isEmpty()
        && valuesOf(*fields, "sec-websocket-protocol").isEmpty();
    return switches ? Answer::switched : Answer::invalid;
}

} // namespace quorell::relayhandshake
