/*
 * Builds the errors a JSON read fails with and turns them into readable messages. Named factories
 * pass through one private constructor, so each kind carries just the texts its message needs. The
 * wrong-type factories turn the offending value into words at once, and message() later assembles
 * the sentence from the stored strings alone.
 */
#include "base/json/JSONError.h"

#include "base/json/Value.h"

namespace quorell::json {

JSONError::JSONError(Kind kind, QString path, QString description, QString found)
    : AreaError(kind)
    , m_path(std::move(path))
    , m_description(std::move(description))
    , m_found(std::move(found))
{
}

JSONError JSONError::missingKey(QString path)
{
    return JSONError(Kind::missingKey, std::move(path), {});
}

JSONError JSONError::nullValue(QString path)
{
    return JSONError(Kind::nullValue, std::move(path), {});
}

JSONError JSONError::wrongType(QString path, QString expected, const QJsonValue &found)
{
    return JSONError(Kind::wrongType, std::move(path), std::move(expected), describeType(found));
}

JSONError JSONError::wrongType(QString path, QString expected, const Value &found)
{
    // The type is put into words now because a Value can be read only while its FastDocument
    // lives, and the error outlives that once it is thrown out of the decode.
    return JSONError(Kind::wrongType, std::move(path), std::move(expected), describeType(found));
}

JSONError JSONError::invalidValue(QString path, QString description)
{
    return JSONError(Kind::invalidValue, std::move(path), std::move(description));
}

JSONError JSONError::malformed(QString description)
{
    return JSONError(Kind::malformed, {}, std::move(description));
}

// A number at "items[3].id" where "a string" was expected gives: Expected a string for
// "items[3].id" but found a number.
QString JSONError::message() const
{
    const QString where =
        m_path.isEmpty() ? QStringLiteral("at the top level") : QStringLiteral("for \"%1\"").arg(m_path);
    switch (kind()) {
    case Kind::missingKey:
        return QStringLiteral("Missing value %1.").arg(where);
    case Kind::nullValue:
        return QStringLiteral("Null value %1, where a value is required.").arg(where);
    case Kind::wrongType:
        // One arg call with all the texts fills the places in a single pass, so a "%2" inside a
        // path stays as it is; chained calls would replace it.
        return QStringLiteral("Expected %1 %2 but found %3.").arg(m_description, where, m_found);
    case Kind::invalidValue:
        // No full stop is added here: the sentence ends as the description does.
        return QStringLiteral("Invalid value %1: %2").arg(where, m_description);
    case Kind::malformed:
        return QStringLiteral("The data is not valid JSON: %1.").arg(m_description);
    }
    return {};
}

namespace {

QString typeDescription(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        // Undefined is what QJsonValue gives for an absent key or element, hence "nothing" rather
        // than "null".
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace

QString describeType(const QJsonValue &value)
{
    return typeDescription(value.type());
}

// Shares its wording with the QJsonValue overload, which keeps messages the same over both
// backends.
QString describeType(const Value &value)
{
    return typeDescription(value.type());
}

} // namespace quorell::json
