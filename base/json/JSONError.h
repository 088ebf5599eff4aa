#pragma once

#include "base/error/AreaError.h"

class QJsonValue;

namespace quorell::json {
class Value;
}

namespace quorell::json {

enum class JSONErrorKind {
    missingKey,   // a required key is not there
    nullValue,    // null where a value is required
    wrongType,    // e.g. a string where a number belongs
    invalidValue, // the right type, but a value the reader refuses
    malformed,    // not JSON text at all
};

// Why a JSON document could not be read as the expected value. The path names
// where it happened, in the form "settings.budget_caps.x" or "items[3].id"; it
// is empty for the document as a whole.
class JSONError final : public AreaError<JSONErrorKind>
{
public:
    using Kind = JSONErrorKind;

    static JSONError missingKey(QString path);
    static JSONError nullValue(QString path);
    // expected reads like "a string"; the found type is taken from the value.
    static JSONError wrongType(QString path, QString expected, const QJsonValue &found);
    static JSONError wrongType(QString path, QString expected, const Value &found);
    static JSONError invalidValue(QString path, QString description);
    static JSONError malformed(QString description);

    Kind kind() const { return errorCase(); }
    const QString &path() const { return m_path; }
    // The expected type, the reason a value is invalid, or the parser's complaint.
    const QString &description() const { return m_description; }
    const QString &found() const { return m_found; }

    QString typeName() const override { return QStringLiteral("DecodingError"); }
    QString message() const override;

private:
    JSONError(Kind kind, QString path, QString description, QString found = {});

    QString m_path;
    QString m_description;
    QString m_found;
};

// "a string", "a number", "null", ...: a JSON value's type as a message names it.
QString describeType(const QJsonValue &value);
QString describeType(const Value &value);

} // namespace quorell::json
