#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

// "quorell.sync": every line of the change feed. Lines are short lower-case
// phrases with key=value pairs; they never carry an id, a secret or text.
Q_DECLARE_LOGGING_CATEGORY(lcSync)

} // namespace quorell
