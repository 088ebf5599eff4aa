/*
 * Builds errors of five kinds and words them as English sentences. Each factory fills only the
 * fields its kind needs, and message() picks the sentence by kind, so the meaning of a field
 * depends on the kind. describeType supplies the wording for the value that was found.
 */
#include "base/json/JsonError.h"

#include <QtCore/QJsonValue>

namespace quorell::json {

JsonError::JsonError(Kind kind, QString path, QString description, QString found)
    : m_kind(kind)
    , m_path(std::move(path))
    , m_description(std::move(description))
    , m_found(std::move(found))
{
}

JsonError JsonError::missingKey(QString path)
{
    return JsonError(Kind::MissingKey, std::move(path), {});
}

JsonError JsonError::nullValue(QString path)
{
    return JsonError(Kind::NullValue, std::move(path), {});
}

JsonError JsonError::wrongType(QString path, QString expected, const QJsonValue &found)
{
    // The description field carries the expected type here, and found is reduced to words at once,
    // so the error holds no JSON value.
    return JsonError(Kind::WrongType, std::move(path), std::move(expected), describeType(found));
}

JsonError JsonError::invalidValue(QString path, QString description)
{
    return JsonError(Kind::InvalidValue, std::move(path), std::move(description));
}

JsonError JsonError::malformed(QString description)
{
    return JsonError(Kind::Malformed, {}, std::move(description));
}

QString JsonError::message() const
{
    const QString where = m_path.isEmpty() ? QStringLiteral("at the top level")
                                           : QStringLiteral("for \"%1\"").arg(m_path);
    switch (m_kind) {
    case Kind::MissingKey:
        return QStringLiteral("Missing value %1.").arg(where);
    case Kind::NullValue:
        return QStringLiteral("Null value %1, where a value is required.").arg(where);
    case Kind::WrongType:
        // Expected "an object" at path settings, with 3 found, gives: Expected an object for
        // "settings" but found a number. The three texts are substituted in one pass, so a "%2"
        // inside a path stays as it is.
        return QStringLiteral("Expected %1 %2 but found %3.").arg(m_description, where, m_found);
    case Kind::InvalidValue:
        return QStringLiteral("Invalid value %1: %2").arg(where, m_description);
    case Kind::Malformed:
        return QStringLiteral("The data is not valid JSON: %1.").arg(m_description);
    }
    return {};
}

// Each phrase brings its own article because it is set straight after "but found".
QString describeType(const QJsonValue &value)
{
    switch (value.type()) {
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
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace quorell::json
