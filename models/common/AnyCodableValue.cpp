/*
 * Hands reading, writing and text form of AnyCodableValue to the shared anyjson functions.
 * Equality and hash both rest on canonicalText() and have to change together, or equal values
 * could land in different buckets.
 */
#include "models/common/AnyCodableValue.h"

#include "models/common/AnyJSONAlgorithms.h"

#include <QtCore/QHashFunctions>

namespace quorell {

AnyCodableValue AnyCodableValue::fromJson(const QJsonValue &json)
{
    return anyjson::read<AnyCodableValue>(json);
}

QJsonValue AnyCodableValue::toJson() const
{
    return anyjson::write(*this);
}

QString AnyCodableValue::canonicalText() const
{
    return anyjson::canonicalText(*this);
}

bool operator==(const AnyCodableValue &a, const AnyCodableValue &b)
{
    return a.canonicalText() == b.canonicalText();
}

size_t qHash(const AnyCodableValue &value, size_t seed)
{
    return qHash(value.canonicalText(), seed);
}

} // namespace quorell
