#include "models/common/AnyJSONValue.h"

#include "models/common/AnyJSONAlgorithms.h"

#include <QtCore/QHashFunctions>

namespace quorell {

AnyJSONValue AnyJSONValue::fromJson(const QJsonValue &json)
{
    return anyjson::read<AnyJSONValue>(json);
}

QJsonValue AnyJSONValue::toJson() const
{
    return anyjson::write(*this);
}

QString AnyJSONValue::canonicalText() const
{
    return anyjson::canonicalText(*this);
}

bool operator==(const AnyJSONValue &a, const AnyJSONValue &b)
{
    return a.canonicalText() == b.canonicalText();
}

size_t qHash(const AnyJSONValue &value, size_t seed)
{
    return qHash(value.canonicalText(), seed);
}

} // namespace quorell
