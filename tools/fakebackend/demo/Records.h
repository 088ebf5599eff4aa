#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QtGlobal>

#include <initializer_list>

class QJsonArray;
class QJsonObject;
class QString;

namespace quorell::fake::demo {

// The members of changes named in keys that are present replace record's:
// how the backend applies a partial change.
void copyMembers(QJsonObject &record, const QJsonObject &changes, std::initializer_list<QLatin1StringView> keys);

// The records that name the wyrle in "wyrle_id", in their order.
QJsonArray ofWyrle(const QJsonArray &records, const QString &wyrleId);

// The index of the record whose "id" is id, or -1.
qsizetype indexOfId(const QJsonArray &records, const QString &id);

// Now, as records stamp their creation and changes.
QString nowStamp();

} // namespace quorell::fake::demo
