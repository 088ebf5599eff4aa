#pragma once

#include "ui/markdown/MarkdownBlock.h"

namespace quorell {

// Blocks written back as normalised markdown, one blank line between them;
// an empty list gives an empty text.
QString markdownCopyText(const QList<MarkdownBlock> &blocks);
// One block's markdown, without a trailing line break.
QString markdownSource(const MarkdownBlock &block);

} // namespace quorell
