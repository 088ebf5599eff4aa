#pragma once

#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnFact.h"
#include "models/turn/TurnStreamEvent.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QVarLengthArray>

#include <optional>
#include <variant>

// How a turn stream's event text reads, straight from its UTF-8 bytes: its
// "event:" and "data:" lines and the records its data lines carry. Framing
// the bytes into event texts is SSEEventByteFramer's job.
namespace quorell {

// One "event:" or "data:" line of an event, its value trimmed: a view into
// the event's text, valid while the text is.
struct SSEField
{
    enum class Kind { event, data };

    Kind kind{Kind::data};
    QByteArrayView value{};

    bool operator==(const SSEField &) const = default;
};

// The "event:" and "data:" lines of one event's UTF-8 text, in order. Lines
// end at CR, LF or CR LF only: a JSON document may carry U+0085, U+2028 and
// U+2029 unescaped inside a string, and cutting there would lose the
// document. Each line is trimmed of spaces and tabs (every Unicode space
// separator); field names match exactly, colon included; every other line
// (comments, "id:", "retry:", ...) is dropped.
// Held inline: an event has an event line and a data line, most of the time.
using SSEFields = QVarLengthArray<SSEField, 4>;
SSEFields sseFields(QByteArrayView eventText);

// The event names the client reads.
enum class TurnStreamEventName { catchup, fact, replayed, turnEvent };

// "catchup", "fact", "replayed" or "turn_event", compared exactly; none for
// any other name.
std::optional<TurnStreamEventName> turnStreamEventName(QByteArrayView name);

// The "replayed" marker: its data is never read.
struct TurnStreamReplayed
{
    bool operator==(const TurnStreamReplayed &) const = default;
};

using TurnStreamRecord = std::variant<TurnStateSnapshot, TurnFact, TurnStreamReplayed, TurnStreamEvent>;

// The record one data value of the named event carries: the JSON document
// decoded as a TurnStateSnapshot, a TurnFact or a TurnStreamEvent, or the
// marker for "replayed". The bytes are read where they lie, never copied.
// Throws json::JSONError when the value is no such document (an empty value
// included).
TurnStreamRecord decodeTurnStreamData(TurnStreamEventName name, QByteArrayView data);

} // namespace quorell
