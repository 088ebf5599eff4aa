/*
 * Declares the logging categories that several platform sources can write to.
 */
#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

Q_DECLARE_LOGGING_CATEGORY(lcDefaults)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
Q_DECLARE_LOGGING_CATEGORY(lcSignpost)
Q_DECLARE_LOGGING_CATEGORY(lcAccessibility)

} // namespace quorell
