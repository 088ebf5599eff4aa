#pragma once

#include <QtCore/QString>

namespace quorell {

// The answer a refused clarification answer leaves to fill in again.
struct RecoveredAnswer
{
    QString answer{};
    // The refusal's text.
    QString text{};
    friend bool operator==(const RecoveredAnswer &, const RecoveredAnswer &) = default;
};

} // namespace quorell
