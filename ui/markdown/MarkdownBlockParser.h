#pragma once

#include "ui/markdown/MarkdownBlock.h"

namespace quorell {

// Turns one message text into its flat list of blocks. Pure and total: every
// text gives a list, possibly empty; malformed markup stays text.
namespace MarkdownBlockParser {

QList<MarkdownBlock> parse(const QString &text);

} // namespace MarkdownBlockParser

} // namespace quorell
