#pragma once

// What the markdown view's files share about its segments and their pages.

#include "ui/markdown/MarkdownRenderSegment.h"
#include "ui/markdown/MarkdownView.h"

namespace quorell {

// One segment on screen, with what it was built from, so an equal segment
// keeps its view. No view while its page holds its place out of sight.
struct MarkdownView::Shown
{
    MarkdownRenderSegment segment;
    // Where its blocks start among the text's blocks.
    qsizetype firstBlock = 0;
    bool streaming = false;
    bool compact = false;
    QWidget *view = nullptr;
    // The blocks of a streaming prose view, one text view each.
    QList<StreamingProseBlock> streamingBlocks{};
};

// Segment views stand in pages of this many, so that a change near the end
// lays out one page and the list of pages, never every segment.
inline constexpr qsizetype markdownViewPageSize = 16;

// Never setParent(nullptr): taking a widget out of the window walks the
// window's whole focus chain.
inline void markdownViewDiscard(QWidget *view)
{
    view->hide();
    view->deleteLater();
}

} // namespace quorell
