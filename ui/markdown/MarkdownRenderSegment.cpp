/*
 * Groups parsed blocks for drawing by gathering prose until an interactive block, or the end,
 * closes the run.
 */
#include "ui/markdown/MarkdownRenderSegment.h"

namespace quorell {

bool MarkdownRenderSegment::isInteractive(const MarkdownBlock &block)
{
    return std::holds_alternative<markdownblock::Code>(block.value)
        || std::holds_alternative<markdownblock::Table>(block.value)
        || std::holds_alternative<markdownblock::Image>(block.value);
}

QList<MarkdownRenderSegment> MarkdownRenderSegment::segments(const QList<MarkdownBlock> &blocks)
{
    QList<MarkdownRenderSegment> result;
    QList<MarkdownBlock> pending;
    const auto flush = [&] {
        // Skips an empty run, as between two neighbouring tables; the exchange leaves pending
        // empty for the next one.
        if (!pending.isEmpty())
            result.append(MarkdownRenderSegment{SelectableProse{std::exchange(pending, {})}});
    };
    for (const MarkdownBlock &block : blocks) {
        if (isInteractive(block)) {
            flush();
            result.append(MarkdownRenderSegment{Interactive{block}});
        } else {
            pending.append(block);
        }
    }
    // Prose after the last interactive block is still pending here and would be lost.
    flush();
    return result;
}

} // namespace quorell
