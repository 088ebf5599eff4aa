#pragma once

#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnFact.h"
#include "models/turn/TurnStreamEvent.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <variant>

// How a turn stream's event text reads: its "event:" and "data:" lines and
// the records its data lines carry. Framing the bytes into event texts is
// SSEEventByteFramer's job.
namespace quorell {

// One "event:" or "data:" line of an event, its value trimmed.
struct SSEField
{
    enum class Kind { event, data };

    Kind kind{Kind::data};
    QString value{};

    bool operator==(const SSEField &) const = default;
};

// The "event:" and "data:" lines of one event's text, in order. Lines end at
// CR, LF or CR LF only: a JSON document may carry U+0085, U+2028 and U+2029
// unescaped inside a string, and cutting there would lose the document. Each
// line is trimmed of spaces and tabs; field names match exactly, colon
// included; every other line (comments, "id:", "retry:", ...) is dropped.
QList<SSEField> sseFields(QStringView eventText);

// The event names the client reads.
enum class TurnStreamEventName { catchup, fact, replayed, turnEvent };

// "catchup", "fact", "replayed" or "turn_event", compared exactly; none for
// any other name.
std::optional<TurnStreamEventName> turnStreamEventName(QStringView name);

// The "replayed" marker: its data is never read.
struct TurnStreamReplayed
{
    bool operator==(const TurnStreamReplayed &) const = default;
};

using TurnStreamRecord = std::variant<TurnStateSnapshot, TurnFact, TurnStreamReplayed, TurnStreamEvent>;

// The record one data value of the named event carries: the JSON document
// decoded as a TurnStateSnapshot, a TurnFact or a TurnStreamEvent, or the
// marker for "replayed". Throws json::JSONError when the value is no such
// document (an empty value included).
TurnStreamRecord decodeTurnStreamData(TurnStreamEventName name, QStringView data);

} // namespace quorell
