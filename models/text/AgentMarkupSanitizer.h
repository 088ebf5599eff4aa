#pragma once

#include <QtCore/QString>

namespace quorell {

// Removes the tool-call, thought and scratchpad blocks that models emit,
// folds runs of three or more line feeds to two and trims the ends. With
// allowUnterminated, a block still open at the end (text being streamed) is
// removed up to the end as well.
QString sanitizeAgentMarkup(const QString &text, bool allowUnterminated);

// Only removes the closed blocks, in the same order; line feeds and the ends
// stay as they are.
QString removeClosedAgentMarkupBlocks(const QString &text);

} // namespace quorell
