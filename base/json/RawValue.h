#pragma once

#include <QtCore/QString>

#include <concepts>
#include <optional>
#include <type_traits>

namespace quorell::json {

// One case of an enumeration and the raw string it has on the wire.
template <typename E>
struct RawValue
{
    E value;
    const char *raw;
};

// An enumeration with a table of raw strings, declared next to it and found by
// argument-dependent lookup:
//
//     enum class WyrleType { personal, shared };
//     constexpr auto rawValues(WyrleType)
//     {
//         return std::to_array<json::RawValue<WyrleType>>(
//             {{WyrleType::personal, "personal"}, {WyrleType::shared, "shared"}});
//     }
//
// Such an enumeration reads and writes itself as its raw string; any other
// string is an invalid value. Every case must be in the table.
// clang-format off
template <typename E>
concept RawValueEnum = std::is_enum_v<E> && requires(E e) {
    { rawValues(e).begin()->raw } -> std::convertible_to<const char *>;
};
// clang-format on

template <RawValueEnum E>
QLatin1String rawValue(E value)
{
    for (const auto &entry : rawValues(value)) {
        if (entry.value == value)
            return QLatin1String(entry.raw);
    }
    Q_ASSERT_X(false, "json::rawValue", "enumeration case without a raw string");
    return {};
}

// Exact comparison: no trimming, no case folding.
template <RawValueEnum E>
std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto &entry : rawValues(E{})) {
        if (raw == QLatin1String(entry.raw))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace quorell::json
