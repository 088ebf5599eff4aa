#pragma once

#include "models/common/AnyCodable.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// An entry of a provider account's configuration as text: a text as it is,
// a number by its shortest text (a fraction always shown: 2.0), a Boolean
// as "true" or "false"; "" for a missing map or key, a null, an object or an
// array. Safe on any thread.
QString configText(const std::optional<QMap<QString, AnyCodable>> &config, const QString &key);

} // namespace quorell
