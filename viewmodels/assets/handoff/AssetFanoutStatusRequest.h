#pragma once

#include <QtCore/QString>

namespace quorell {

// What presents the status sheet of one fan-out: the fan-out, the identity
// user who opened it (every read and stop is scoped to them) and the wyrle
// of the card, whose threads the sheet opens.
struct AssetFanoutStatusRequest
{
    QString fanoutId{};
    QString firebaseUserID{};
    QString wyrleId{};

    // The key the sheet is presented under.
    QString id() const { return firebaseUserID + QLatin1Char(':') + fanoutId; }

    bool operator==(const AssetFanoutStatusRequest &) const = default;
};

} // namespace quorell
