/*
 * Converts any-JSON values from and to QJsonValue and gives them the canonical text that equality
 * and hashing use. All three operations recurse through arrays and objects, and a variant visit
 * picks the case for each stored type. The null reading matters only on the way in, where a null
 * takes the type's default value.
 */
#include "models/common/AnyJSONValue.h"

#include "base/error/AreaError.h"
#include "base/json/SharedText.h"
#include "models/common/AnyJSONAlgorithms.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// Handles each JSON type, so reading has no failure path.
template <JSONNullReading nullReading>
AnyJSON<nullReading> AnyJSON<nullReading>::fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    // Keys and short texts repeat from record to record (a metadata's names,
    // an invoker's id): shared, a long list holds each once.
    case QJsonValue::String:
        return AnyJSON{quorell::json::sharedText(json.toString())};
    case QJsonValue::Double:
        if (const std::optional<qint64> integer = anyjson::integerOf(json))
            return AnyJSON{*integer};
        return AnyJSON{json.toDouble()};
    case QJsonValue::Bool:
        return AnyJSON{json.toBool()};
    case QJsonValue::Array: {
        Array elements;
        for (const QJsonValue &element : json.toArray())
            elements.append(fromJson(element));
        return AnyJSON{std::move(elements)};
    }
    case QJsonValue::Object: {
        Object members;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members.insert(quorell::json::sharedText(it.key()), fromJson(it.value()));
        return AnyJSON{std::move(members)};
    }
    // Both end at the default-made value below: the null marker or the empty text, depending on
    // nullReading.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return AnyJSON{};
}

// With emptyText, a null that was read is written back as an empty string, since the value no
// longer knows it was null. The JSONNull case is still needed there, as the variant holds that
// type for both readings.
template <JSONNullReading nullReading>
QJsonValue AnyJSON<nullReading>::toJson() const
{
    return std::visit(Overloaded{
                          [](JSONNull) -> QJsonValue { return QJsonValue(QJsonValue::Null); },
                          [](const QString &text) -> QJsonValue { return QJsonValue(text); },
                          [](qint64 integer) -> QJsonValue { return QJsonValue(integer); },
                          [](double number) -> QJsonValue { return QJsonValue(number); },
                          [](bool flag) -> QJsonValue { return QJsonValue(flag); },
                          [](const Array &elements) -> QJsonValue {
                              QJsonArray array;
                              for (const AnyJSON &element : elements)
                                  array.append(element.toJson());
                              return QJsonValue(array);
                          },
                          [](const Object &members) -> QJsonValue {
                              QJsonObject object;
                              for (auto it = members.cbegin(); it != members.cend(); ++it)
                                  object.insert(it.key(), it.value().toJson());
                              return QJsonValue(object);
                          },
                      },
        value);
}

namespace {

// Texts are bare at the top and quoted inside containers, so that [1] and
// ["1"] differ while 1 and "1" are equal. Object members come in key order.
template <JSONNullReading nullReading>
QString anyJSONCanonicalText(const AnyJSON<nullReading> &any, bool nested)
{
    using Any = AnyJSON<nullReading>;
    // The object {"b":[1,"1"],"a":true} gives {"a":true,"b":[1,"1"]}: QMap iterates in key order,
    // so the order received has no effect. A bare text at the top can equal another type's form:
    // the text "null" equals null, and the text "[1]" equals the array [1].
    return std::visit(Overloaded{
                          [](JSONNull) -> QString { return QStringLiteral("null"); },
                          [nested](const QString &text) -> QString { return nested ? anyjson::quoted(text) : text; },
                          [](qint64 integer) -> QString { return QString::number(integer); },
                          [](double number) -> QString { return anyjson::doubleText(number); },
                          [](bool flag) -> QString { return flag ? QStringLiteral("true") : QStringLiteral("false"); },
                          [](const typename Any::Array &elements) -> QString {
                              QStringList parts;
                              // Elements are nested whatever the level of the array itself, which
                              // keeps the quotes on texts at any depth.
                              for (const Any &element : elements)
                                  parts.append(anyJSONCanonicalText(element, true));
                              return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
                          },
                          [](const typename Any::Object &members) -> QString {
                              QStringList parts;
                              // Keys are quoted as well, so a colon or comma inside a key cannot
                              // be taken for a separator.
                              for (auto it = members.cbegin(); it != members.cend(); ++it)
                                  parts.append(anyjson::quoted(it.key()) + QLatin1Char(':')
                                      + anyJSONCanonicalText(it.value(), true));
                              return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
                          },
                      },
        any.value);
}

} // namespace

// Starts at the top level, where a text is returned without quotes.
template <JSONNullReading nullReading>
QString AnyJSON<nullReading>::canonicalText() const
{
    return anyJSONCanonicalText(*this, false);
}

// The member templates are defined in this file, and the header declares both instantiations
// extern, so they have to be made here or users fail to link. A further null reading would need
// its line in both places.
template struct AnyJSON<JSONNullReading::nullMarker>;
template struct AnyJSON<JSONNullReading::emptyText>;

} // namespace quorell
