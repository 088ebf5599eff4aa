#pragma once

#include "api/assets/AssetFanoutRecords.h"

#include <QtCore/QString>

namespace quorell {

// A fan-out the server confirmed, whether all, some or none of its agents
// started, with the wyrle the send was made in.
struct AssetFanoutResult
{
    AssetsAPI::FanoutResponse response{};
    QString wyrleId{};

    bool operator==(const AssetFanoutResult &) const = default;
};

} // namespace quorell
