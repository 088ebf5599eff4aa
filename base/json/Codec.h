#pragma once

#include "base/json/JSONFailure.h"
#include "base/json/Location.h"
#include "base/json/RawValue.h"
#include "base/json/SharedText.h"
#include "base/json/Value.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <concepts>
#include <utility>

class QDateTime;
class QUuid;

namespace quorell::json {

class Reader;

// A record reads itself from a Reader over its object and writes itself to an
// object; see Reader.h and Writer.h for the style.
// clang-format off
template <typename T>
concept ReadableRecord = requires(const Reader &reader) {
    { T::fromJson(reader) } -> std::same_as<T>;
};
template <typename T>
concept WritableRecord = requires(const T &value) {
    { value.toJson() } -> std::same_as<QJsonObject>;
};
// clang-format on

// How one C++ type is read from and written to a JSON value. read() is given a
// value that is neither absent nor null (see json::read), over Qt's value or
// the fast backend's alike (Value.h); types are never coerced. A type without a Codec does not compile as a field.
template <typename T>
struct Codec;

template <>
struct Codec<bool>
{
    static bool read(const Value &value, const Location &where);
    static QJsonValue write(bool value) { return value; }
};

// Exact 64-bit integers: digits beyond 2^53 survive reading and writing. A
// fraction or a number outside the range is an invalid value. Qt's parser takes
// a number with a fraction, an exponent or too many digits through a double
// first, so such text is only as exact as a double (1.0 reads as 1, and
// -9223372036854775809 as the minimum); plain in-range digits are always exact.
template <>
struct Codec<qint64>
{
    static qint64 read(const Value &value, const Location &where);
    static QJsonValue write(qint64 value) { return value; }
};

template <>
struct Codec<int>
{
    static int read(const Value &value, const Location &where);
    static QJsonValue write(int value) { return value; }
};

template <>
struct Codec<double>
{
    static double read(const Value &value, const Location &where);
    static QJsonValue write(double value) { return value; }
};

template <>
struct Codec<QString>
{
    static QString read(const Value &value, const Location &where);
    static QJsonValue write(const QString &value) { return value; }
};

// A JSON string in one of the two ISO 8601 forms (iso8601::parse); written in
// UTC with whole seconds. Anything else that is a string fails with
// "Cannot decode date from: " and the text.
template <>
struct Codec<QDateTime>
{
    static QDateTime read(const Value &value, const Location &where);
    static QJsonValue write(const QDateTime &value);
};

// A text that many records of one reply repeat, as their owner's or their
// wyrle's id: read as any other, but one the fast parser holds that is the
// same as a text this thread read shortly before shares that one's storage,
// so that a long list holds it once.
struct RepeatedText
{
    static QString read(const Value &value, const Location &where);
    static QJsonValue write(const QString &value) { return value; }
};

// A date read as any other and written in UTC with milliseconds, for the
// fields whose peers keep the fraction.
struct MillisecondDate
{
    static QDateTime read(const Value &value, const Location &where) { return Codec<QDateTime>::read(value, where); }
    static QJsonValue write(const QDateTime &value);
};

// A UUID as the 36-character text, hexadecimal digits in either case when
// read (no braces, no other form) and upper case when written.
template <>
struct Codec<QUuid>
{
    static QUuid read(const Value &value, const Location &where);
    static QJsonValue write(const QUuid &value);
};

template <>
struct Codec<QJsonObject>
{
    static QJsonObject read(const Value &value, const Location &where);
    static QJsonValue write(const QJsonObject &value) { return value; }
};

template <>
struct Codec<QJsonArray>
{
    static QJsonArray read(const Value &value, const Location &where);
    static QJsonValue write(const QJsonArray &value) { return value; }
};

// Any JSON value but null, as it is.
template <>
struct Codec<QJsonValue>
{
    static QJsonValue read(const Value &value, const Location &) { return value.toQJsonValue(); }
    static QJsonValue write(const QJsonValue &value) { return value; }
};

// A type that reads itself from any JSON value, null included: the any-JSON
// values (AnyJSONValue, AnyCodableValue, AnyCodable), whose lists, maps and
// required keys so take null as a value. Declared here rather than beside
// them, so that their headers stay free of the codecs.
// clang-format off
template <typename T>
concept AnyJSONType = requires(const QJsonValue &json, const T &value) {
    { T::fromJson(json) } -> std::same_as<T>;
    { value.toJson() } -> std::same_as<QJsonValue>;
};
// clang-format on

template <AnyJSONType T>
struct Codec<T>
{
    static constexpr bool readsNull = true;
    static T read(const Value &value, const Location &) { return T::fromJson(value.toQJsonValue()); }
    static QJsonValue write(const T &value) { return value.toJson(); }
};

// A codec that declares `static constexpr bool readsNull = true` takes JSON
// null as a value of its own (a JSON value of any shape does), so its lists,
// maps and required keys accept null.
template <typename T>
concept ReadsNull = Codec<T>::readsNull;

// Reads a value at where: absent is an error here, and so is null unless the
// type reads it; the callers that allow both (Reader::optional,
// Reader::valueOr) never get this far.
// C is the type's own codec unless a field names another (MillisecondDate).
template <typename T, typename C = Codec<T>>
T read(const Value &value, const Location &where)
{
    const QJsonValue::Type type = value.type();
    if (type == QJsonValue::Undefined)
        throwMissingKey(where);
    if constexpr (!ReadsNull<T>) {
        if (type == QJsonValue::Null)
            throwNullValue(where);
    }
    return C::read(value, where);
}

template <typename T>
QJsonValue write(const T &value)
{
    return Codec<T>::write(value);
}

// Every element or none: one element that does not read fails the list.
template <typename T>
struct Codec<QList<T>>
{
    static QList<T> read(const Value &value, const Location &where)
    {
        if (!value.isArray())
            throwWrongType(where, QStringLiteral("an array"), value);
        QList<T> result;
        result.reserve(value.arraySize());
        value.forEachElement(
            [&](const Value &element, qsizetype i) { result.append(json::read<T>(element, Location(where, i))); });
        return result;
    }
    static QJsonValue write(const QList<T> &values)
    {
        QJsonArray array;
        for (const T &value : values)
            array.append(json::write(value));
        return array;
    }
};

// An object whose every value is a T. Its keys, the few names that every
// such object of a reply repeats, are shared texts.
template <typename T>
struct Codec<QMap<QString, T>>
{
    static QMap<QString, T> read(const Value &value, const Location &where)
    {
        if (!value.isObject())
            throwWrongType(where, QStringLiteral("an object"), value);
        QMap<QString, T> result;
        value.forEachMember([&](const QString &key, const Value &member) {
            result.insert(sharedText(key), json::read<T>(member, Location(where, key)));
        });
        return result;
    }
    static QJsonValue write(const QMap<QString, T> &values)
    {
        QJsonObject object;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            object.insert(it.key(), json::write(it.value()));
        return object;
    }
};

template <RawValueEnum E>
struct Codec<E>
{
    static E read(const Value &value, const Location &where)
    {
        if (!value.isString())
            throwWrongType(where, QStringLiteral("a string"), value);
        const QString raw = value.toString();
        if (const auto known = fromRawValue<E>(raw))
            return *known;
        throwInvalidValue(where, QStringLiteral("\"%1\" is not one of the known values.").arg(raw));
    }
    static QJsonValue write(E value) { return QJsonValue(rawValue(value)); }
};

namespace detail {
// Defined in Reader.h, which every record's source includes.
template <typename T>
T readRecord(const Value &value, const Location &where);
} // namespace detail

// Records nest as objects; errors inside carry the nested path.
template <typename T>
    requires ReadableRecord<T> || WritableRecord<T>
struct Codec<T>
{
    static T read(const Value &value, const Location &where) requires ReadableRecord<T>
    {
        return detail::readRecord<T>(value, where);
    }
    static QJsonValue write(const T &value) requires WritableRecord<T> { return value.toJson(); }
};

// Hands each element of array that reads as T, in order, to take with the
// element it was read from; the others are skipped.
template <typename T, typename Take>
void forEachLossyElement(const Value &array, const Location &where, Take &&take)
{
    array.forEachElement([&](const Value &element, qsizetype i) {
        try {
            take(json::read<T>(element, Location(where, i)), element);
        } catch (...) {
            rethrowUnlessJSONError();
        }
    });
}

// The elements of array that read as T, in order; the others are skipped.
template <typename T>
QList<T> lossyElements(const Value &array, const Location &where)
{
    QList<T> result;
    result.reserve(array.arraySize());
    forEachLossyElement<T>(array, where, [&result](T &&value, const Value &) { result.append(std::move(value)); });
    return result;
}

} // namespace quorell::json
