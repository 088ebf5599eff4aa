#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Where the user stands, as it travels between the desktop and the narrow
// layout: the wyrle shown, the conversation open in it (none for its overview
// or any other page) and the wyrle's previous visit.
struct CarriedPlace
{
    QString wyrleId{};
    std::optional<Thread> thread{};
    std::optional<QDateTime> previousVisit{};

    bool operator==(const CarriedPlace &) const = default;
};

} // namespace quorell
