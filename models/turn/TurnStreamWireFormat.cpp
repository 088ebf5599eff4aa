#include "models/turn/TurnStreamWireFormat.h"

#include "base/json/Document.h"
#include "base/text/Whitespace.h"

#include <cstring>
#include <string_view>

namespace quorell {

namespace {

// The length of the space or tab a line's UTF-8 begins with; 0 when it begins
// with anything else. Every space separator lies in the BMP, so it takes at
// most three bytes, and nearly every line begins with ASCII.
qsizetype leadingSSESpaceLength(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const uchar lead = uchar(bytes.front());
    if (lead == ' ' || lead == '\t')
        return 1;
    if (lead < 0xC2 || lead >= 0xF0)
        return 0;
    const qsizetype length = lead < 0xE0 ? 2 : 3;
    if (bytes.size() < length)
        return 0;
    char32_t c = lead & (length == 2 ? 0x1F : 0x0F);
    for (qsizetype i = 1; i < length; ++i) {
        const uchar next = uchar(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // An overlong form is no character, let alone a space.
    if (c < 0x800 && length == 3)
        return 0;
    return text::isSpaceOrTab(c) ? length : 0;
}

// The length of the space or tab a line's UTF-8 ends with; 0 when it ends
// with anything else.
qsizetype trailingSSESpaceLength(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const uchar last = uchar(bytes.back());
    if (last < 0x80)
        return last == ' ' || last == '\t' ? 1 : 0;
    // Back over the continuation bytes to the start of the last character.
    qsizetype start = bytes.size() - 1;
    while (start > 0 && bytes.size() - start < 3 && (uchar(bytes[start]) & 0xC0) == 0x80)
        --start;
    const QByteArrayView character = bytes.sliced(start);
    return leadingSSESpaceLength(character) == character.size() ? character.size() : 0;
}

QByteArrayView trimmedSpacesAndTabs(QByteArrayView line)
{
    while (const qsizetype length = leadingSSESpaceLength(line))
        line = line.sliced(length);
    while (const qsizetype length = trailingSSESpaceLength(line))
        line.chop(length);
    return line;
}

std::optional<SSEField> sseField(QByteArrayView line)
{
    static constexpr std::string_view eventPrefix = "event:";
    static constexpr std::string_view dataPrefix = "data:";
    const QByteArrayView trimmed = trimmedSpacesAndTabs(line);
    // As a std::string_view, whose comparison with a fixed prefix is inlined.
    const std::string_view text(trimmed.data(), std::size_t(trimmed.size()));
    if (text.starts_with(eventPrefix))
        return SSEField{SSEField::Kind::event, trimmedSpacesAndTabs(trimmed.sliced(qsizetype(eventPrefix.size())))};
    if (text.starts_with(dataPrefix))
        return SSEField{SSEField::Kind::data, trimmedSpacesAndTabs(trimmed.sliced(qsizetype(dataPrefix.size())))};
    return std::nullopt;
}

// A JSON text over bytes that lie elsewhere, copied by nothing that only reads it.
QByteArray unownedBytes(QByteArrayView bytes)
{
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

} // namespace

SSEFields sseFields(QByteArrayView eventText)
{
    SSEFields fields;
    const char *const text = eventText.data();
    const qsizetype size = eventText.size();
    qsizetype start = 0;
    // Found once per LF and kept while CRs end the lines before it, so a
    // text of many CRs is still read in one pass; nearly every text has none.
    qsizetype lf = -1;
    const bool hasCR = std::memchr(text, '\r', size_t(size)) != nullptr;
    while (start < size) {
        if (lf < start) {
            const void *found = std::memchr(text + start, '\n', size_t(size - start));
            lf = found ? static_cast<const char *>(found) - text : size;
        }
        const void *cr = hasCR ? std::memchr(text + start, '\r', size_t(lf - start)) : nullptr;
        const qsizetype end = cr ? static_cast<const char *>(cr) - text : lf;
        if (end > start) {
            if (std::optional<SSEField> field = sseField(eventText.sliced(start, end - start)))
                fields.append(*field);
        }
        start = end + 1;
        if (end + 1 < size && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    return fields;
}

std::optional<TurnStreamEventName> turnStreamEventName(QByteArrayView name)
{
    if (name == "catchup")
        return TurnStreamEventName::catchup;
    if (name == "fact")
        return TurnStreamEventName::fact;
    if (name == "replayed")
        return TurnStreamEventName::replayed;
    if (name == "turn_event")
        return TurnStreamEventName::turnEvent;
    return std::nullopt;
}

TurnStreamRecord decodeTurnStreamData(TurnStreamEventName name, QByteArrayView data)
{
    switch (name) {
    case TurnStreamEventName::catchup:
        return json::decodeFast<TurnStateSnapshot>(unownedBytes(data));
    case TurnStreamEventName::fact:
        return json::decodeFast<TurnFact>(unownedBytes(data));
    case TurnStreamEventName::replayed:
        return TurnStreamReplayed{};
    case TurnStreamEventName::turnEvent:
        return json::decodeFast<TurnStreamEvent>(unownedBytes(data));
    }
    Q_UNREACHABLE();
    return TurnStreamReplayed{};
}

} // namespace quorell
