#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

// "quorell.streaming": the streaming manager's single-line diagnostics
// ("🚀 Starting turn for thread: ", "⚠️ Failed to rehydrate active turns" ...),
// written with noquote() at info level.
Q_DECLARE_LOGGING_CATEGORY(lcStreaming)

} // namespace quorell
