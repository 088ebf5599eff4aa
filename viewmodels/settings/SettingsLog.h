#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

// Diagnostic lines of the settings screens; never shown to the user.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace quorell
