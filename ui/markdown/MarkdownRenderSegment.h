#pragma once

#include "ui/markdown/MarkdownBlock.h"

#include <variant>

namespace quorell {

// How the markdown view draws a run of blocks: consecutive prose blocks as
// one selectable text, each code, table or image block as a view of its own.
struct MarkdownRenderSegment
{
    // Never empty; blocks in text order.
    struct SelectableProse
    {
        QList<MarkdownBlock> blocks;
        bool operator==(const SelectableProse &) const = default;
    };
    // A code, table or image block.
    struct Interactive
    {
        MarkdownBlock block;
        bool operator==(const Interactive &) const = default;
    };

    std::variant<SelectableProse, Interactive> value;

    bool operator==(const MarkdownRenderSegment &) const = default;

    // Each interactive block cuts the prose around it; no segment is empty.
    static QList<MarkdownRenderSegment> segments(const QList<MarkdownBlock> &blocks);
    static bool isInteractive(const MarkdownBlock &block);
};

} // namespace quorell
