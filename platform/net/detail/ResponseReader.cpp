/*
 * Parses an HTTP/1.x response with a state machine that can stop at any byte and go on with the
 * next feed. feed() hands the input and a shared position to the reader of the current state until
 * one needs more bytes or the response completes or fails. The head is read line by line, then
 * beginBody() picks the state that frames the body; a chunked body cycles through size, data and
 * line end until a zero chunk leads to the trailer. A line cut by the end of the input waits in
 * m_line. fail() is the one way into the failed state, where feed() reads nothing more.
 */
#include "platform/net/detail/ResponseReader.h"

#include <algorithm>
#include <cctype>

namespace quorell::net::detail {

namespace {

using Code = TransportError::Code;

// A chunk-size line, extensions included: servers send a few bytes.
constexpr qsizetype kMaxChunkSizeLine = 4 * 1024;
constexpr qsizetype kMaxChunkSizeDigits = 16;

bool isTokenChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// name ":" OWS value OWS, with no folded continuation.
std::optional<ResponseReader::HeaderField> fieldOf(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    // No colon gives -1 and an empty name gives 0; both are refused. A blank before the colon
    // fails the token check below, so "Name : x" is no field.
    if (colon <= 0)
        return std::nullopt;
    const QByteArrayView name = line.first(colon);
    if (!std::all_of(name.begin(), name.end(), isTokenChar))
        return std::nullopt;
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (value.contains('\0'))
        return std::nullopt;
    return ResponseReader::HeaderField{name.toByteArray(), value.toByteArray()};
}

std::optional<qint64> declaredLength(QByteArrayView text)
{
    text = text.trimmed();
    // Thirteen digits hold every length up to the cap without overflow.
    if (text.isEmpty() || text.size() > 13
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const qint64 length = text.toLongLong();
    if (length > kMaxContentLength)
        return std::nullopt;
    return length;
}

bool hasToken(QByteArrayView list, QByteArrayView token)
{
    // Whole list members are compared, so "closed" doesn't count as "close".
    for (const QByteArrayView part : list.toByteArray().split(',')) {
        if (equalsIgnoringCase(part.trimmed(), token))
            return true;
    }
    return false;
}

} // namespace

ResponseReader::ResponseReader(bool bodyless)
    : m_bodyless(bodyless)
{
}

void ResponseReader::feed(QByteArrayView input)
{
    if (input.isEmpty())
        return;
    if (m_state == State::head)
        m_started = true;
    // The readers advance this position by reference, so one feed can carry the head, the body and
    // the start of something else.
    qsizetype at = 0;
    for (;;) {
        bool progressed = false;
        switch (m_state) {
        case State::head:
            progressed = readHead(input, at);
            break;
        case State::fixedBody:
        case State::chunkData:
            // Both states count m_remaining down to zero; the state is looked at again only to
            // choose what follows.
            progressed = readFixedBody(input, at);
            break;
        case State::chunkSize:
            progressed = readChunkSize(input, at);
            break;
        case State::chunkDataEnd:
            progressed = readChunkDataEnd(input, at);
            break;
        case State::trailer:
            progressed = readTrailer(input, at);
            break;
        case State::closeDelimitedBody:
            m_body.append(input.sliced(at));
            return;
        case State::complete:
            // Bytes left in this feed, or arriving in a later one, came after the end of the
            // response. The flag stays set once raised.
            m_extraBytes = m_extraBytes || at < input.size();
            return;
        case State::failed:
            return;
        }
        if (!progressed)
            return;
    }
}

void ResponseReader::endOfInput()
{
    if (m_state == State::closeDelimitedBody)
        m_state = State::complete;
    else if (m_state != State::complete)
        fail(Code::networkConnectionLost);
}

std::optional<QByteArray> ResponseReader::nextLine(QByteArrayView input, qsizetype &at, qsizetype limit,
    TransportError::Code fault)
{
    const qsizetype newline = input.indexOf('\n', at);
    const qsizetype end = newline < 0 ? input.size() : newline + 1;
    // Counts what earlier feeds left in m_line as well as the new bytes, line end included, so a
    // line that never ends is refused without being gathered past the limit.
    if (m_line.size() + (end - at) > limit) {
        fail(fault);
        return std::nullopt;
    }
    m_line.append(input.sliced(at, end - at));
    at = end;
    if (newline < 0)
        return std::nullopt;
    // Empties m_line, so the next line starts fresh.
    QByteArray line = std::exchange(m_line, {});
    // CRLF ends a line; a CR or LF of its own is never part of one.
    if (!line.endsWith("\r\n") || line.first(line.size() - 2).contains('\r')) {
        fail(fault);
        return std::nullopt;
    }
    line.chop(2);
    return line;
}

bool ResponseReader::readHead(QByteArrayView input, qsizetype &at)
{
    // Each line may use only what the earlier ones left of the cap. A line is never longer than
    // its limit, so the difference can't go below zero.
    const std::optional<QByteArray> line = nextLine(input, at, kMaxHeadSize - m_headBytes, Code::badServerResponse);
    if (!line)
        return false;
    // Adds back the CRLF that nextLine() took off.
    m_headBytes += line->size() + 2;
    // Zero stands for "no status line yet". beginBody() sets it back after an interim response, so
    // the next line is read as a new status line.
    if (m_status == 0)
        return takeStatusLine(*line);
    if (line->isEmpty()) {
        beginBody();
        return m_state != State::failed;
    }
    // A leading blank would continue the field before it, a folding that isn't accepted. front()
    // needs a line that isn't empty, which the branch above ensures.
    const std::optional<HeaderField> field = isBlank(line->front()) ? std::nullopt : fieldOf(*line);
    if (!field) {
        fail(Code::badServerResponse);
        return false;
    }
    m_fields.append(*field);
    return true;
}

// "HTTP/1.x" SP 3DIGIT [SP reason]
bool ResponseReader::takeStatusLine(QByteArrayView line)
{
    const bool versionKnown = line.startsWith("HTTP/1.1 ") || line.startsWith("HTTP/1.0 ");
    // The version and its space take 9 bytes. The minimum keeps a short line in bounds: "HTTP/1.1
    // 20" yields "20", which then fails the three-digit test.
    const QByteArrayView code =
        versionKnown ? line.sliced(9).first(std::min<qsizetype>(3, line.size() - 9)) : QByteArrayView();
    const bool codeValid =
        code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    // What follows the code must be empty or start with a space, so "HTTP/1.1 2000" is refused for
    // its fourth digit.
    const QByteArrayView rest = codeValid ? line.sliced(12) : QByteArrayView();
    const bool restValid = rest.isEmpty() || (rest.front() == ' ' && std::none_of(rest.begin(), rest.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
    }));
    const int status = codeValid ? code.toInt() : 0;
    if (status < 100 || status > 599 || !restValid) {
        fail(Code::badServerResponse);
        return false;
    }
    m_status = status;
    m_http10 = line.startsWith("HTTP/1.0");
    // HTTP/1.1 keeps the connection by default and HTTP/1.0 does not; a Connection field can
    // change either in beginBody().
    m_keepAlive = !m_http10;
    return true;
}

void ResponseReader::beginBody()
{
    std::optional<qint64> contentLength;
    bool chunked = false;
    for (const auto &[name, value] : std::as_const(m_fields)) {
        if (equalsIgnoringCase(name, "connection")) {
            // Within one field, close wins over keep-alive.
            if (hasToken(value, "close"))
                m_keepAlive = false;
            else if (hasToken(value, "keep-alive"))
                m_keepAlive = true;
        } else if (equalsIgnoringCase(name, "transfer-encoding")) {
            // We ask for no transfer coding, and read no other.
            if (chunked || !equalsIgnoringCase(value, "chunked"))
                return fail(Code::badServerResponse);
            // The whole value is compared, so "gzip, chunked" has been refused by now, as has a
            // second Transfer-Encoding field.
            chunked = true;
        } else if (equalsIgnoringCase(name, "content-length")) {
            for (const QByteArrayView part : value.split(',')) {
                const std::optional<qint64> length = declaredLength(part);
                if (!length || (contentLength && *contentLength != *length))
                    return fail(Code::badServerResponse);
                contentLength = length;
            }
        }
    }
    // An HTTP/1.0 peer knows no transfer coding: whoever added one is not
    // to be trusted with the framing.
    if ((chunked && contentLength) || (chunked && m_http10))
        return fail(Code::badServerResponse);
    if (m_status < 200) {
        // Nothing ever asks to switch protocols: a 101 is as wrong as any head.
        if (m_status == 101)
            return fail(Code::badServerResponse);
        // An interim response leaves the state at head and starts over for the next one.
        // m_headBytes is not reset, so a run of interim responses still ends at kMaxHeadSize.
        m_status = 0;
        m_fields.clear();
        m_keepAlive = true;
        return;
    }
    // Comes before the framing fields: a 304 or the answer to a HEAD may declare Content-Length:
    // 500 with no body behind it, and waiting for those bytes would never complete.
    if (m_bodyless || m_status == 204 || m_status == 304) {
        m_state = State::complete;
    } else if (chunked) {
        m_state = State::chunkSize;
    } else if (contentLength) {
        m_remaining = *contentLength;
        m_state = m_remaining == 0 ? State::complete : State::fixedBody;
    } else {
        // Only the end of the connection marks the end of this body, so the connection can't serve
        // another request.
        m_keepAlive = false;
        m_state = State::closeDelimitedBody;
    }
}

bool ResponseReader::readFixedBody(QByteArrayView input, qsizetype &at)
{
    // Never takes more than the body or chunk has left. With 10 bytes remaining and 4 in the
    // input, it takes 4, leaves 6 and waits for the next feed.
    const qsizetype count = qsizetype(std::min<qint64>(m_remaining, input.size() - at));
    m_body.append(input.sliced(at, count));
    at += count;
    m_remaining -= count;
    if (m_remaining > 0)
        return false;
    m_state = m_state == State::fixedBody ? State::complete : State::chunkDataEnd;
    return true;
}

// 1*16HEXDIG [BWS ";" extensions] CRLF
bool ResponseReader::readChunkSize(QByteArrayView input, qsizetype &at)
{
    const std::optional<QByteArray> line = nextLine(input, at, kMaxChunkSizeLine, Code::cannotParseResponse);
    if (!line)
        return false;
    const qsizetype digits = std::find_if_not(line->begin(), line->end(), [](char c) {
        return isxdigit(static_cast<unsigned char>(c)) != 0;
    }) - line->begin();
    QByteArrayView rest = QByteArrayView(*line).sliced(digits);
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest = rest.sliced(1);
    // Blanks are allowed only before an extension: "1a;x" and "1a ;x" pass, while "1a " leaves
    // nothing after its blank and is refused because the digits aren't the whole line.
    const bool extensionsValid = rest.isEmpty() ? digits == line->size() : rest.front() == ';' && !rest.contains('\0');
    if (digits == 0 || digits > kMaxChunkSizeDigits || !extensionsValid) {
        fail(Code::cannotParseResponse);
        return false;
    }
    // At most 16 hex digits fit in 64 bits, so this can't overflow: "1a" gives 26.
    const quint64 size = line->first(digits).toULongLong(nullptr, 16);
    // Compared while unsigned: ffffffffffffffff would turn negative as a qint64 and slip under the
    // cap.
    if (size > quint64(kMaxContentLength)) {
        fail(Code::cannotParseResponse);
        return false;
    }
    m_remaining = qint64(size);
    m_state = size == 0 ? State::trailer : State::chunkData;
    return true;
}

bool ResponseReader::readChunkDataEnd(QByteArrayView input, qsizetype &at)
{
    // The limit of 2 has room for the CRLF alone. If a chunk announced as 3 bytes is sent as
    // "abcd", the line starting at "d" fails once it passes two bytes, without a wait for a line
    // end.
    const std::optional<QByteArray> line = nextLine(input, at, 2, Code::cannotParseResponse);
    if (!line)
        return false;
    if (!line->isEmpty()) {
        fail(Code::cannotParseResponse);
        return false;
    }
    m_state = State::chunkSize;
    return true;
}

bool ResponseReader::readTrailer(QByteArrayView input, qsizetype &at)
{
    const std::optional<QByteArray> line =
        nextLine(input, at, kMaxHeadSize - m_trailerBytes, Code::cannotParseResponse);
    if (!line)
        return false;
    m_trailerBytes += line->size() + 2;
    if (line->isEmpty()) {
        m_state = State::complete;
        return true;
    }
    // Trailer fields are checked for form and then dropped; they don't join headerFields().
    if (isBlank(line->front()) || !fieldOf(*line)) {
        fail(Code::cannotParseResponse);
        return false;
    }
    return true;
}

void ResponseReader::fail(TransportError::Code code)
{
    // The status, the fields and the body bytes read so far are left in place; only the unfinished
    // line is thrown away.
    m_state = State::failed;
    m_failure = code;
    m_keepAlive = false;
    m_line.clear();
}

} // namespace quorell::net::detail
