#pragma once

#include "models/common/AnyCodable.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The free-form payload of a thread, turn or activity event.
using EventPayload = QMap<QString, AnyCodable>;

// The text under key: a text trimmed of whitespace and newlines (absent when
// blank), a number or a boolean as its text ("42", "0.5", "true"); absent for
// a missing key, an array or an object.
std::optional<QString> payloadString(const QString &key, const EventPayload &payload);

} // namespace quorell
