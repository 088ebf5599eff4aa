#pragma once

#include "base/error/AreaError.h" // Overloaded
#include "models/common/JSONNull.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <type_traits>
#include <variant>

// The reading, writing and canonical text shared by the three any-JSON types
// (AnyJSONValue, AnyCodableValue, AnyCodable). Each type has a nested Array,
// Object and Value; a type whose Value has no JSONNull reads null as "".
// Included by their sources, and by the timeline for the creation times in
// its local ids.
namespace quorell::anyjson {

// The number as an integer when the JSON reader holds it as one (digits that
// fit in 64 bits; Qt also takes whole numbers such as 2.0 and 1e3 so).
std::optional<qint64> integerOf(const QJsonValue &number);
// Shortest text that reads back to the same double, always with a fraction
// ("1.0", "0.5"); exponent form below 1e-4 and from 1e16 on ("1e+16").
QString doubleText(double value);
// A JSON string literal: quotes and escapes.
QString quoted(const QString &text);

template<typename Any>
Any read(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::String:
        return Any{json.toString()};
    case QJsonValue::Double:
        if (const std::optional<qint64> integer = integerOf(json))
            return Any{*integer};
        return Any{json.toDouble()};
    case QJsonValue::Bool:
        return Any{json.toBool()};
    case QJsonValue::Array: {
        typename Any::Array elements;
        for (const QJsonValue &element : json.toArray())
            elements.append(read<Any>(element));
        return Any{std::move(elements)};
    }
    case QJsonValue::Object: {
        typename Any::Object members;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members.insert(it.key(), read<Any>(it.value()));
        return Any{std::move(members)};
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    if constexpr (std::is_constructible_v<typename Any::Value, JSONNull>)
        return Any{JSONNull{}};
    else
        return Any{QString()};
}

template<typename Any>
QJsonValue write(const Any &any)
{
    return std::visit(
        Overloaded{
            [](const QString &text) -> QJsonValue { return QJsonValue(text); },
            [](qint64 integer) -> QJsonValue { return QJsonValue(integer); },
            [](double number) -> QJsonValue { return QJsonValue(number); },
            [](bool flag) -> QJsonValue { return QJsonValue(flag); },
            [](const typename Any::Array &elements) -> QJsonValue {
                QJsonArray array;
                for (const Any &element : elements)
                    array.append(write(element));
                return QJsonValue(array);
            },
            [](const typename Any::Object &members) -> QJsonValue {
                QJsonObject object;
                for (auto it = members.cbegin(); it != members.cend(); ++it)
                    object.insert(it.key(), write(it.value()));
                return QJsonValue(object);
            },
            [](JSONNull) -> QJsonValue { return QJsonValue(QJsonValue::Null); },
        },
        any.value);
}

// Texts are bare at the top and quoted inside containers, so that [1] and
// ["1"] differ while 1 and "1" are equal. Object members come in key order.
template<typename Any>
QString canonicalText(const Any &any, bool nested = false)
{
    return std::visit(
        Overloaded{
            [nested](const QString &text) -> QString { return nested ? quoted(text) : text; },
            [](qint64 integer) -> QString { return QString::number(integer); },
            [](double number) -> QString { return doubleText(number); },
            [](bool flag) -> QString { return flag ? QStringLiteral("true") : QStringLiteral("false"); },
            [](const typename Any::Array &elements) -> QString {
                QStringList parts;
                for (const Any &element : elements)
                    parts.append(canonicalText(element, true));
                return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
            },
            [](const typename Any::Object &members) -> QString {
                QStringList parts;
                for (auto it = members.cbegin(); it != members.cend(); ++it)
                    parts.append(quoted(it.key()) + QLatin1Char(':') + canonicalText(it.value(), true));
                return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
            },
            [](JSONNull) -> QString { return QStringLiteral("null"); },
        },
        any.value);
}

} // namespace quorell::anyjson
