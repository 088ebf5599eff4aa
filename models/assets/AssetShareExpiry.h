#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>
#include <chrono>

namespace quorell {

// The lifetimes a new external share can be given, in the share sheet's order
// (allCases<AssetShareExpiry>(), models/common/EnumCases.h). Made from a raw
// value with json::fromRawValue, which takes only the exact raw strings.
enum class AssetShareExpiry { oneDay, sevenDays, thirtyDays };

constexpr auto rawValues(AssetShareExpiry)
{
    using E = AssetShareExpiry;
    return std::to_array<json::RawValue<E>>(
        {{E::oneDay, "oneDay"}, {E::sevenDays, "sevenDays"}, {E::thirtyDays, "thirtyDays"}});
}

// "1 day", "7 days", "30 days".
QString label(AssetShareExpiry expiry);
// How long a share made with this choice stays open.
std::chrono::seconds interval(AssetShareExpiry expiry);

} // namespace quorell
