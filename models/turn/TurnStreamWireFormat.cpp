#include "models/turn/TurnStreamWireFormat.h"

#include "base/json/Document.h"
#include "base/text/Whitespace.h"

namespace quorell {

namespace {

// The only ASCII ones are space and tab, and nearly every unit an event
// line starts or ends with is ASCII.
bool isSSESpaceOrTab(char16_t unit)
{
    return unit < 0x80 ? unit == u' ' || unit == u'\t' : text::isSpaceOrTab(unit);
}

QStringView trimmedSpacesAndTabs(QStringView line)
{
    // Every space separator lies in the BMP, so a UTF-16 unit at a time is exact.
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isSSESpaceOrTab(line[begin].unicode()))
        ++begin;
    while (end > begin && isSSESpaceOrTab(line[end - 1].unicode()))
        --end;
    return line.sliced(begin, end - begin);
}

std::optional<SSEField> sseField(QStringView line)
{
    static constexpr QStringView eventPrefix = u"event:";
    static constexpr QStringView dataPrefix = u"data:";
    const QStringView trimmed = trimmedSpacesAndTabs(line);
    if (trimmed.startsWith(eventPrefix))
        return SSEField{SSEField::Kind::event, trimmedSpacesAndTabs(trimmed.sliced(eventPrefix.size())).toString()};
    if (trimmed.startsWith(dataPrefix))
        return SSEField{SSEField::Kind::data, trimmedSpacesAndTabs(trimmed.sliced(dataPrefix.size())).toString()};
    return std::nullopt;
}

} // namespace

QList<SSEField> sseFields(QStringView eventText)
{
    QList<SSEField> fields;
    fields.reserve(2); // an event line and a data line, most of the time
    const qsizetype size = eventText.size();
    qsizetype start = 0;
    // Found once per LF and kept while CRs end the lines before it, so a
    // text of many CRs is still read in one pass.
    qsizetype lf = -1;
    while (start < size) {
        if (lf < start) {
            lf = eventText.indexOf(u'\n', start);
            if (lf < 0)
                lf = size;
        }
        const qsizetype cr = eventText.sliced(start, lf - start).indexOf(u'\r');
        const qsizetype end = cr < 0 ? lf : start + cr;
        if (end > start) {
            if (std::optional<SSEField> field = sseField(eventText.sliced(start, end - start)))
                fields.append(std::move(*field));
        }
        start = end + 1;
        if (end + 1 < size && eventText[end] == u'\r' && eventText[end + 1] == u'\n')
            ++start;
    }
    return fields;
}

std::optional<TurnStreamEventName> turnStreamEventName(QStringView name)
{
    if (name == u"catchup")
        return TurnStreamEventName::catchup;
    if (name == u"fact")
        return TurnStreamEventName::fact;
    if (name == u"replayed")
        return TurnStreamEventName::replayed;
    if (name == u"turn_event")
        return TurnStreamEventName::turnEvent;
    return std::nullopt;
}

TurnStreamRecord decodeTurnStreamData(TurnStreamEventName name, QStringView data)
{
    switch (name) {
    case TurnStreamEventName::catchup:
        return json::decode<TurnStateSnapshot>(data.toUtf8());
    case TurnStreamEventName::fact:
        return json::decode<TurnFact>(data.toUtf8());
    case TurnStreamEventName::replayed:
        return TurnStreamReplayed{};
    case TurnStreamEventName::turnEvent:
        return json::decode<TurnStreamEvent>(data.toUtf8());
    }
    Q_UNREACHABLE();
    return TurnStreamReplayed{};
}

} // namespace quorell
