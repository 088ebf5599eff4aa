/*
 * Walks a JSON value depth first and stops at the first part that cannot be written; empty arrays
 * and objects pass. For {"a": [1, NaN]} the object asks the array, which accepts 1, fails on NaN
 * and makes the whole false.
 */
#include "localagent/LocalAgentJSONForm.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <cmath>

namespace quorell {

bool hasJSONForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return false;
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue &element) { return hasJSONForm(element); });
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue &member) { return hasJSONForm(member); });
    }
    default:
        return true;
    }
}

} // namespace quorell
