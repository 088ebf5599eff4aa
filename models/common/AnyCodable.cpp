/*
 * Hands reading, writing and text form of AnyCodable to the shared anyjson functions. Equality and
 * hash both use canonicalText(), so values that compare equal also hash alike.
 */
#include "models/common/AnyCodable.h"

#include "models/common/AnyJSONAlgorithms.h"

#include <QtCore/QHashFunctions>

namespace quorell {

AnyCodable AnyCodable::fromJson(const QJsonValue &json)
{
    return anyjson::read<AnyCodable>(json);
}

QJsonValue AnyCodable::toJson() const
{
    return anyjson::write(*this);
}

QString AnyCodable::canonicalText() const
{
    return anyjson::canonicalText(*this);
}

bool operator==(const AnyCodable &a, const AnyCodable &b)
{
    return a.canonicalText() == b.canonicalText();
}

size_t qHash(const AnyCodable &value, size_t seed)
{
    return qHash(value.canonicalText(), seed);
}

} // namespace quorell
