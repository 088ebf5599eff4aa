#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace quorell {

namespace json {
class Reader;
}

// A position in an account's change feed: the sequence the next page starts
// after, and the feed epoch it belongs to. Stored as {"cursor", "epoch"};
// both keys are required to read one back.
struct ChangeFeedStoredCursor
{
    qint64 cursor = 0;
    QString epoch{};

    static ChangeFeedStoredCursor fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const ChangeFeedStoredCursor &, const ChangeFeedStoredCursor &) = default;
};

} // namespace quorell
