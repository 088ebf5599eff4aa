#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The reply to a turn start. Read only.
struct StartTurnResponse
{
    QString turnId{};
    QString threadId{};
    QString status{};
    // Starting the turn took the thread out of the archive.
    std::optional<bool> threadUnarchived{};

    static StartTurnResponse fromJson(const json::Reader &r);
};

} // namespace quorell
