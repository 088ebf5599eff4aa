#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <optional>

namespace quorell::fake {
struct Request;
}

namespace quorell::fake::demo {

// The records of a read that continues after a position ("after_sequence",
// "after_id"), and the position the next read continues after.
struct RecordsAfter
{
    QJsonArray records;
    qint64 next = 0;
};

// The query item `name` as a position of zero or more; none when it is
// absent or not such a number.
std::optional<qint64> afterPosition(const Request &request, const QString &name);

// The records whose integer `key` comes after `after`, in the order given;
// next is the last one's, else after.
RecordsAfter recordsAfter(const QJsonArray &records, const QString &key, qint64 after);

} // namespace quorell::fake::demo
