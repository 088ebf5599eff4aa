/*
 * Serialises a JSON container after two checks: the top level must be an object or an array, and
 * no number at any depth may be infinite or NaN. Both throw before encoding starts, so a caller
 * gets a whole document or an error.
 */
#include "api/client/JSONDocumentBytes.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

// Qt would quietly write a non-finite number as null; the body must not
// carry a value its caller did not give.
bool holdsNonFiniteNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return !std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        // Recursion follows the nesting and stops at the first hit: in [1, [2, inf]] the inner
        // call finds it. An empty container gives false.
        return std::any_of(array.begin(), array.end(), [](const QJsonValue &v) { return holdsNonFiniteNumber(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(object.begin(), object.end(), [](const QJsonValue &v) { return holdsNonFiniteNumber(v); });
    }
    return false;
}

} // namespace

QByteArray jsonDocumentBytes(const QJsonValue &value)
{
    if (!value.isObject() && !value.isArray())
        throw json::JSONError::invalidValue(QString(),
            QStringLiteral("Only an object or an array can be written as a JSON document"));
    if (holdsNonFiniteNumber(value))
        throw json::JSONError::invalidValue(QString(),
            QStringLiteral("A number that is not finite cannot be written as JSON"));
    return json::encodeValue(value);
}

} // namespace quorell
