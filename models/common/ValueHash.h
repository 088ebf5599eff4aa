#pragma once

#include "models/common/SharedOptional.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QMap>

#include <optional>
#include <type_traits>

// Hashing of plain value records whose equality covers every field: the
// record's qHash passes its fields, in declaration order, to hashFields().
// Qt 6.4 has no qHash for std::optional or QMap, and none for scoped enums, so
// those are covered here (an enum without its own qHash hashes its number), and
// SharedOptional as std::optional; everything else goes to the type's own qHash.
namespace quorell::hashing {

template <typename T>
size_t hashOf(const T &value, size_t seed);

namespace detail {

// Order-dependent mixing, as QHashCombine does it.
constexpr size_t combine(size_t seed, size_t hash) noexcept
{
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

template <typename T>
size_t hashOne(const T &value, size_t seed)
{
    using ::qHash;
    if constexpr (requires { qHash(value, seed); })
        return qHash(value, seed);
    else if constexpr (std::is_enum_v<T>)
        return qHash(static_cast<std::underlying_type_t<T>>(value), seed);
    else
        static_assert(std::is_enum_v<T>, "a field type without qHash");
}

template <typename T>
size_t hashOne(const std::optional<T> &value, size_t seed)
{
    return value ? combine(hashOf(*value, seed), 1) : combine(seed, 0);
}

template <typename T>
size_t hashOne(const SharedOptional<T> &value, size_t seed)
{
    return value ? combine(hashOf(*value, seed), 1) : combine(seed, 0);
}

template <typename T>
size_t hashOne(const QList<T> &values, size_t seed)
{
    size_t hash = combine(seed, size_t(values.size()));
    for (const T &value : values)
        hash = combine(hash, hashOf(value, seed));
    return hash;
}

template <typename K, typename V>
size_t hashOne(const QMap<K, V> &map, size_t seed)
{
    size_t hash = combine(seed, size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        hash = combine(combine(hash, hashOf(it.key(), seed)), hashOf(it.value(), seed));
    return hash;
}

} // namespace detail

template <typename T>
size_t hashOf(const T &value, size_t seed)
{
    return detail::hashOne(value, seed);
}

template <typename... Fields>
size_t hashFields(size_t seed, const Fields &...fields)
{
    size_t hash = seed;
    ((hash = detail::combine(hash, hashOf(fields, seed))), ...);
    return hash;
}

} // namespace quorell::hashing
