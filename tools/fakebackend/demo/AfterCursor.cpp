/*
 * Reads a position from a request's query and cuts a list of records to those past it, so that one
 * page's next can be the following request's position.
 */
#include "tools/fakebackend/demo/AfterCursor.h"

#include "tools/fakebackend/Request.h"

#include <QtCore/QJsonValue>
#include <QtCore/QUrlQuery>

namespace quorell::fake::demo {

std::optional<qint64> afterPosition(const Request &request, const QString &name)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    bool isNumber = false;
    const qint64 position = query.queryItemValue(name).toLongLong(&isNumber);
    // An absent item is an empty string, which fails as a number; "-1" parses but is refused here.
    if (!isNumber || position < 0)
        return std::nullopt;
    return position;
}

RecordsAfter recordsAfter(const QJsonArray &records, const QString &key, qint64 after)
{
    RecordsAfter page{.records = {}, .next = after};
    for (const QJsonValue &record : records) {
        // With after 5, positions 4, 5, 7, 9 keep 7 and 9, and next becomes 9. A record without
        // the key counts as 0 and is skipped for any after of zero or more.
        const qint64 position = record[key].toInteger();
        if (position <= after)
            continue;
        page.records.append(record);
        page.next = position;
    }
    return page;
}

} // namespace quorell::fake::demo
