#include "tools/fakebackend/RequestParser.h"

#include <QtCore/QList>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell::fake {

namespace {

constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr qsizetype kMaxHeaderFields = 200;

bool isTokenChar(char c)
{
    static const QByteArray specials = QByteArrayLiteral("!#$%&'*+-.^_`|~");
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || specials.contains(c);
}

bool isToken(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isVisibleAscii(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

bool isFieldValue(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
    });
}

bool isDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// HTTP lines end in CRLF; a lone LF would hide the end of the head.
bool hasBareLineFeed(const QByteArray &buffer, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (buffer[i] == '\n' && (i == 0 || buffer[i - 1] != '\r'))
            return true;
    }
    return false;
}

} // namespace

RequestParser::RequestParser(BodyPolicy needsWholeBody, qint64 maxWholeBody, qint64 keptPrefix)
    : m_needsWholeBody(std::move(needsWholeBody))
    , m_maxWholeBody(maxWholeBody)
    , m_keptPrefix(keptPrefix)
{
}

void RequestParser::append(const QByteArray &bytes)
{
    // After a failure the rest of the stream is noise until the close.
    if (m_errorStatus == 0)
        m_buffer += bytes;
}

RequestParser::State RequestParser::parse()
{
    if (m_errorStatus != 0)
        return State::failed;
    if (!m_haveHead) {
        // Empty lines before a request line are allowed and skipped.
        while (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (hasBareLineFeed(m_buffer, end < 0 ? m_buffer.size() : end))
            return fail(400);
        if (end < 0)
            return m_buffer.size() > kMaxHeadBytes ? fail(431) : State::needMore;
        if (end > kMaxHeadBytes)
            return fail(431);
        const QByteArray head = m_buffer.left(end);
        m_buffer.remove(0, end + 4);
        m_request = Request();
        if (!parseHead(head) || !readFraming())
            return State::failed;
        m_haveHead = true;
    }
    return readBody() ? State::complete : State::needMore;
}

bool RequestParser::readBody()
{
    const qint64 take = std::min<qint64>(m_contentLength - m_bodyRead, m_buffer.size());
    const QByteArrayView chunk(m_buffer.constData(), take);
    m_bodyHash.addData(chunk);
    const qint64 keep = std::clamp<qint64>(m_bodyKept - m_request.body.size(), 0, take);
    m_request.body.append(chunk.first(keep));
    m_bodyRead += take;
    m_buffer.remove(0, take);
    if (m_bodyRead < m_contentLength)
        return false;
    m_request.bodySize = m_contentLength;
    m_request.bodySha256 = m_bodyHash.result().toHex();
    return true;
}

Request RequestParser::takeRequest()
{
    m_haveHead = false;
    m_contentLength = 0;
    m_bodyRead = 0;
    m_keepAlive = m_request.version == "HTTP/1.1" ? !listsToken(m_request.headers, "Connection", "close")
                                                  : listsToken(m_request.headers, "Connection", "keep-alive");
    return std::exchange(m_request, Request());
}

RequestParser::State RequestParser::fail(int status)
{
    m_errorStatus = status;
    m_buffer.clear();
    return State::failed;
}

bool RequestParser::parseHead(const QByteArray &head)
{
    if (head.contains('\0')) {
        fail(400);
        return false;
    }
    // Lines end in CRLF (no bare LF got this far); the last lost its CRLF to
    // the blank-line search.
    QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i].chop(1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains('\r')) {
            fail(400);
            return false;
        }
        const bool ok = i == 0 ? parseRequestLine(lines[i]) : parseHeaderField(lines[i]);
        if (!ok)
            return false;
    }
    if (m_request.headers.size() > kMaxHeaderFields) {
        fail(431);
        return false;
    }
    return true;
}

bool RequestParser::parseRequestLine(const QByteArray &line)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/') || !isVisibleAscii(parts[1])) {
        fail(400);
        return false;
    }
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") {
        fail(505);
        return false;
    }
    m_request.method = parts[0];
    m_request.target = parts[1];
    m_request.version = parts[2];
    return true;
}

bool RequestParser::parseHeaderField(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    // No folded lines, no space before the colon.
    if (colon <= 0 || !isToken(line.left(colon))) {
        fail(400);
        return false;
    }
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (!isFieldValue(value)) {
        fail(400);
        return false;
    }
    m_request.headers.append({line.left(colon), value});
    return true;
}

bool RequestParser::readFraming()
{
    if (m_request.version == "HTTP/1.1" && !m_request.hasHeader("Host")) {
        fail(400);
        return false;
    }
    if (m_request.hasHeader("Transfer-Encoding")) {
        fail(501);
        return false;
    }
    std::optional<QByteArray> length;
    for (const auto &[name, value] : m_request.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        if (!isDigits(value) || (length && *length != value)) {
            fail(400);
            return false;
        }
        length = value;
    }
    if (length) {
        bool ok = false;
        m_contentLength = length->toLongLong(&ok);
        if (!ok) {
            fail(413);
            return false;
        }
    }
    const bool whole = m_needsWholeBody(m_request);
    if (whole && m_contentLength > m_maxWholeBody) {
        fail(413);
        return false;
    }
    m_bodyKept = whole ? m_contentLength : std::min(m_contentLength, m_keptPrefix);
    m_bodyHash.reset();
    return true;
}

} // namespace quorell::fake
