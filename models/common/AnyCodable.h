#pragma once

#include "models/common/AnyJSONCodec.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// A JSON value of any shape inside chat and turn records (message metadata,
// tool details, event payloads). There is no null: a JSON null reads as the
// empty text, so reading never fails. Equality and hashing go by
// canonicalText(): the integer 1 equals the text "1", but inside an array or
// object a text never equals a number (["1"] differs from [1]).
struct AnyCodable
{
    using Array = QList<AnyCodable>;
    using Object = QMap<QString, AnyCodable>;
    using Value = std::variant<QString, qint64, double, bool, Object, Array>;

    Value value{};

    static AnyCodable fromJson(const QJsonValue &json);
    QJsonValue toJson() const;

    // Text as itself, numbers and booleans as their shortest text (a double
    // always with a fraction: "1.0"); inside arrays and objects texts are
    // quoted and object members are in key order.
    QString canonicalText() const;

    friend bool operator==(const AnyCodable &a, const AnyCodable &b);
};

size_t qHash(const AnyCodable &value, size_t seed = 0);

} // namespace quorell
