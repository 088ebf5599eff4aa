#include "base/json/Writer.h"

#include "base/json/Keys.h"
#include "base/time/Iso8601.h"

#include <QtCore/QDateTime>

namespace quorell::json {

void Writer::always(QAnyStringView key, const QDateTime &value, iso8601::Precision precision)
{
    // A date that cannot be read back is left out rather than written as "".
    if (iso8601::isWritable(value))
        insert(key, iso8601::format(value, precision));
}

void Writer::whenPresent(QAnyStringView key, const std::optional<QDateTime> &value, iso8601::Precision precision)
{
    if (value)
        always(key, *value, precision);
}

void Writer::insert(QAnyStringView key, const QJsonValue &value)
{
    insertKey(m_object, key, value);
}

} // namespace quorell::json
