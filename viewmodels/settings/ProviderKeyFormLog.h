#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

// "quorell.providerKeyForm": the AI connection form's single-line
// diagnostics, written at info level. Never a key, a code or a verifier.
Q_DECLARE_LOGGING_CATEGORY(lcProviderKeyForm)

} // namespace quorell
