#pragma once

#include <QtCore/QByteArray>

class QJsonValue;

namespace quorell {

// A JSON object or array as compact UTF-8 text, keys in the writer's order.
// Anything else at the top (a bare string, number, boolean, null or an
// undefined value) and any number that is not finite cannot be written:
// json::JSONError (invalidValue).
QByteArray jsonDocumentBytes(const QJsonValue &value);

} // namespace quorell
