#pragma once

#include <QtCore/QAnyStringView>

class QJsonObject;
class QJsonValue;

namespace quorell::json {

// QJsonObject access by any kind of string view: keys are ASCII literals, so
// looking them up or inserting them needs no conversion.
QJsonValue lookupKey(const QJsonObject &object, QAnyStringView key);
// Where key is among the object's members, -1 when absent.
qsizetype indexOfKey(const QJsonObject &object, QAnyStringView key);
void insertKey(QJsonObject &object, QAnyStringView key, const QJsonValue &value);

} // namespace quorell::json
