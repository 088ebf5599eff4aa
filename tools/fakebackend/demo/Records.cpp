#include "tools/fakebackend/demo/Records.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace quorell::fake::demo {

void copyMembers(QJsonObject &record, const QJsonObject &changes, std::initializer_list<QLatin1StringView> keys)
{
    for (const QLatin1StringView key : keys) {
        if (changes.contains(key))
            record.insert(key, changes.value(key));
    }
}

QJsonArray ofWyrle(const QJsonArray &records, const QString &wyrleId)
{
    QJsonArray matching;
    for (const QJsonValue &record : records) {
        if (record[QStringLiteral("wyrle_id")].toString() == wyrleId)
            matching.append(record);
    }
    return matching;
}

QString nowStamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace quorell::fake::demo
