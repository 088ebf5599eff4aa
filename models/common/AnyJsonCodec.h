/*
 * Specialisations of Codec send a type that has its own fromJson and toJson, alone, in a list or
 * as the values of a string-keyed map, through those two functions. One concept selects them all.
 * The container readers check only the outer JSON shape and report a mismatch at the given
 * location; what an element may be is left to T::fromJson.
 */
#pragma once

#include "base/json/Codec.h"

#include <concepts>

// How the any-JSON types (AnyJSONValue, AnyCodableValue, AnyCodable) plug into
// the record codec. They read from any JSON value, null included, so their
// lists and maps must not refuse null elements the way other lists do.
namespace quorell::json {

// Both return types must match exactly: a toJson() that returns a QJsonObject, as ConnectedApp's
// does, fails the concept although it converts to QJsonValue.
template<typename T>
concept AnyJsonType = requires(const QJsonValue &json, const T &value) {
    { T::fromJson(json) } -> std::same_as<T>;
    { value.toJson() } -> std::same_as<QJsonValue>;
};

template<AnyJsonType T>
struct Codec<T>
{
    static T read(const QJsonValue &value, const Location &) { return T::fromJson(value); }
    static QJsonValue write(const T &value) { return value.toJson(); }
};

template<AnyJsonType T>
struct Codec<QList<T>>
{
    static QList<T> read(const QJsonValue &value, const Location &where)
    {
        // Without this check toArray() would turn a value of another type into an empty array, and
        // bad data would read as an empty list.
        if (!value.isArray())
            throw JsonError::wrongType(where.toString(), QStringLiteral("an array"), value);
        QList<T> result;
        for (const QJsonValue &element : value.toArray())
            result.append(T::fromJson(element));
        return result;
    }
    static QJsonValue write(const QList<T> &values)
    {
        QJsonArray array;
        for (const T &value : values)
            array.append(value.toJson());
        return array;
    }
};

template<AnyJsonType T>
struct Codec<QMap<QString, T>>
{
    static QMap<QString, T> read(const QJsonValue &value, const Location &where)
    {
        if (!value.isObject())
            throw JsonError::wrongType(where.toString(), QStringLiteral("an object"), value);
        // Held in a variable so that begin() and end() belong to the same object; two toObject()
        // calls would give iterators into two temporaries.
        const QJsonObject object = value.toObject();
        QMap<QString, T> result;
        for (auto it = object.begin(); it != object.end(); ++it)
            result.insert(it.key(), T::fromJson(it.value()));
        return result;
    }
    static QJsonValue write(const QMap<QString, T> &values)
    {
        QJsonObject object;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            object.insert(it.key(), it.value().toJson());
        return object;
    }
};

} // namespace quorell::json
