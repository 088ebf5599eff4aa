#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace quorell {

// The schema events by name, each with the parameter keys it may carry.
// Any other key is dropped before the event leaves the device.
const QHash<QString, QSet<QString>> &analyticsEventSchemas();

} // namespace quorell
