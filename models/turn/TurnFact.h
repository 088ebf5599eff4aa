#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The payload texts of a turn fact; which are present depends on the kind.
// Every key is optional, but a present one must be a string.
struct TurnFactPayload
{
    std::optional<QString> delta{};
    std::optional<QString> tool{};
    std::optional<QString> status{};
    std::optional<QString> outcome{};
    std::optional<QString> messageId{};

    static TurnFactPayload fromJson(const json::Reader &r);
    bool operator==(const TurnFactPayload &) const = default;
};

// One sequenced fact of a turn's event stream. kind is "text", "reset",
// "update", "activity" or "terminal". "turn_id", "seq", "kind" and "payload"
// (an object, possibly empty) are required.
struct TurnFact
{
    QString turnId{};
    qint64 seq{0};
    // ISO 8601, when the fact happened.
    std::optional<QString> at{};
    QString kind{};
    TurnFactPayload payload{};

    static TurnFact fromJson(const json::Reader &r);
    bool operator==(const TurnFact &) const = default;
};

} // namespace quorell
