#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

// "quorell.shell": the main content's one-line diagnostics, led by "✅",
// "❌" or "⚠️". Never a secret or a link's token.
Q_DECLARE_LOGGING_CATEGORY(lcShell)

} // namespace quorell
