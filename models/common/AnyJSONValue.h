#pragma once

#include "models/common/JSONNull.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <type_traits>
#include <variant>

namespace quorell {

// What a JSON null becomes when read: the null marker, or (for the chat and
// turn records, whose values have no null) the empty text.
enum class JSONNullReading { nullMarker, emptyText };

// A JSON value of any shape inside a typed record. Reading never fails.
// Equality and hashing go by canonicalText(), so the integer 1 equals the
// text "1" and true equals "true", while 1 and 1.0 differ and, inside an
// array or object, a text never equals a number (["1"] differs from [1]).
template <JSONNullReading nullReading>
struct AnyJSON
{
    using Array = QList<AnyJSON>;
    using Object = QMap<QString, AnyJSON>;
    using Value = std::variant<JSONNull, QString, qint64, double, bool, Array, Object>;

    // Made without a value: null where null is kept, else the empty text.
    Value value = std::conditional_t<nullReading == JSONNullReading::nullMarker, JSONNull, QString>{};

    static AnyJSON fromJson(const QJsonValue &json);
    QJsonValue toJson() const;

    // Text as itself, numbers and booleans as their shortest text (a double
    // always with a fraction: "1.0"), null as "null"; inside arrays and
    // objects texts are quoted and object members are in key order.
    QString canonicalText() const;

    friend bool operator==(const AnyJSON &a, const AnyJSON &b) { return a.canonicalText() == b.canonicalText(); }
};

template <JSONNullReading nullReading>
size_t qHash(const AnyJSON<nullReading> &value, size_t seed = 0)
{
    return qHash(value.canonicalText(), seed);
}

extern template struct AnyJSON<JSONNullReading::nullMarker>;
extern template struct AnyJSON<JSONNullReading::emptyText>;

// Structure no record fixes: an agent's tool settings, a surface artifact's
// payload. Null is kept.
using AnyJSONValue = AnyJSON<JSONNullReading::nullMarker>;

} // namespace quorell
