#pragma once

class QJsonValue;

namespace quorell {

// Whether the value can be written as JSON: no undefined value and no number
// that is not finite, at any depth. The platform writer would put null in
// their place, so a message holding one is not sent as it stands.
bool hasJSONForm(const QJsonValue &value);

} // namespace quorell
