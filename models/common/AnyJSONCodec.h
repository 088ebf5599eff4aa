#pragma once

#include "base/json/Codec.h"

#include <concepts>

// How the any-JSON values (AnyJSON: AnyJSONValue, AnyCodableValue, AnyCodable)
// plug into the record codec. They read from any JSON value, null included,
// so their lists, maps and required keys take null as a value.
namespace quorell::json {

template<typename T>
concept AnyJSONType = requires(const QJsonValue &json, const T &value) {
    { T::fromJson(json) } -> std::same_as<T>;
    { value.toJson() } -> std::same_as<QJsonValue>;
};

template<AnyJSONType T>
struct Codec<T>
{
    static constexpr bool readsNull = true;
    static T read(const Value &value, const Location &) { return T::fromJson(value.toQJsonValue()); }
    static QJsonValue write(const T &value) { return value.toJson(); }
};

} // namespace quorell::json
