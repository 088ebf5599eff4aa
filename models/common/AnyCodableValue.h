#pragma once

#include "models/common/AnyJSONCodec.h"
#include "models/common/JSONNull.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// A JSON value of any shape inside a tool call's arguments and result, and in
// the parameters of tool plan steps. Reading never fails (null is kept as
// JSONNull). Equality and hashing go by canonicalText(): the text "1" equals
// the integer 1, the integer 1 differs from the double 1.0.
struct AnyCodableValue
{
    using Array = QList<AnyCodableValue>;
    using Object = QMap<QString, AnyCodableValue>;
    using Value = std::variant<QString, qint64, double, bool, Object, Array, JSONNull>;

    Value value{};

    static AnyCodableValue fromJson(const QJsonValue &json);
    QJsonValue toJson() const;

    // As AnyJSONValue::canonicalText: texts bare at the top, quoted inside
    // arrays and objects; doubles always with a fraction.
    QString canonicalText() const;

    friend bool operator==(const AnyCodableValue &a, const AnyCodableValue &b);
};

size_t qHash(const AnyCodableValue &value, size_t seed = 0);

} // namespace quorell
