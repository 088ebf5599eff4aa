/*
 * Small helpers over JSON arrays and objects that the demo routes share for partial changes,
 * lookups and time stamps.
 */
#include "tools/fakebackend/demo/Records.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace quorell::fake::demo {

void copyMembers(QJsonObject &record, const QJsonObject &changes, std::initializer_list<QLatin1StringView> keys)
{
    for (const QLatin1StringView key : keys) {
        // Without this test an absent key would yield an undefined value, and inserting that
        // removes the key from the record. An explicit null is present, so it does replace the old
        // value.
        if (changes.contains(key))
            record.insert(key, changes.value(key));
    }
}

qsizetype indexOfId(const QJsonArray &records, const QString &id)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The first match wins when ids repeat.
        if (records[i][QStringLiteral("id")].toString() == id)
            return i;
    }
    return -1;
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
    // UTC with milliseconds, a form that Qt::ISODateWithMs also parses back.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace quorell::fake::demo
