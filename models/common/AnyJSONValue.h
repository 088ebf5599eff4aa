#pragma once

#include "models/common/AnyJSONCodec.h"
#include "models/common/JSONNull.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// A JSON value whose structure no record fixes: an agent's tool settings, a
// surface artifact's payload. Reading never fails (null is kept as JSONNull).
// Equality and hashing go by canonicalText(), so the integer 1 equals the text
// "1" and true equals "true", while 1 and 1.0 differ. Distinct from
// AnyCodableValue and AnyCodable, whose rules differ in small ways.
struct AnyJSONValue
{
    using Array = QList<AnyJSONValue>;
    using Object = QMap<QString, AnyJSONValue>;
    using Value = std::variant<JSONNull, QString, qint64, double, bool, Array, Object>;

    Value value{};

    static AnyJSONValue fromJson(const QJsonValue &json);
    QJsonValue toJson() const;

    // Text as itself, numbers and booleans as their shortest text (a double
    // always with a fraction: "1.0"), null as "null"; inside arrays and
    // objects texts are quoted and object members are in key order.
    QString canonicalText() const;

    friend bool operator==(const AnyJSONValue &a, const AnyJSONValue &b);
};

size_t qHash(const AnyJSONValue &value, size_t seed = 0);

} // namespace quorell
