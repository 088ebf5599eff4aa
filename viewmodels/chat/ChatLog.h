#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

// "quorell.chat": the thread screen's single-line diagnostics, written at
// info level. Never message text or secrets.
Q_DECLARE_LOGGING_CATEGORY(lcChat)

} // namespace quorell
