#pragma once

#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/MarkdownBlock.h"
#include "ui/markdown/MarkdownGrowingParse.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QAbstractScrollArea;

namespace quorell {

class MarkdownBlockStack;
struct MarkdownRenderSegment;

// The markdown text of one message: runs of prose as one selectable text,
// code, tables and images as views of their own between them. What it shows
// is a function of its three inputs alone, but for the moment a stream ends:
// its prose becomes selectable text a few runs at a time, the newest first,
// so that no pass of the event loop lays out a long answer whole. Inside a
// scroll area, the pages of views far out of its sight give their views up,
// keeping their height, and are made again as they come near.
class MarkdownView final : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownView(QWidget *parent = nullptr);
    ~MarkdownView() override;

    // Rebuilds only when an input changed. A text that grows is parsed on
    // from its last block that can still change; the views of the blocks
    // before it stay as they are, and a growing code block or table takes
    // its new text in place.
    void setInputs(const QString &text, bool isStreaming, bool compact);

    const QString &text() const { return m_text; }
    bool isStreaming() const { return m_isStreaming; }
    bool isCompact() const { return m_compact; }
    // The view of each segment, in text order; none for a segment whose
    // page holds its place out of sight.
    QList<QWidget *> segmentViews() const;

    // The blocks of one prose run, "\n\n" between them, in the context's
    // typography (see inlineAttributedText).
    static AttributedText proseText(const QList<MarkdownBlock> &blocks, bool compact, const QWidget *context);
    // One prose block as drawn: markers, quote bars, boxes and the rule
    // included, as a selection copies them.
    static AttributedText blockText(const MarkdownBlock &block, bool compact, const QWidget *context);

    // One prose block while the text streams: a view of its own, laid out
    // again only when this value changes.
    struct StreamingProseBlock
    {
        MarkdownBlock block;
        // An earlier block of the same run precedes it: it starts with "\n".
        bool followsBlock = false;
        bool compact = false;

        AttributedText text(const QWidget *context) const;
        bool operator==(const StreamingProseBlock &) const = default;
    };

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Shown;

    // The segments from index first on, drawn from the blocks from
    // firstBlock on, the first `same` of which are known to be those the
    // segment there drew before.
    void updateSegmentsFrom(qsizetype first, qsizetype firstBlock, qsizetype same);
    // The view of entry's segment: its old one, updated in place where it
    // can, else a new one in page, left hidden.
    void takeOrMakeView(Shown &entry, Shown *old, qsizetype same, QWidget *page);
    // The page that holds the view of a segment index, added when missing.
    MarkdownBlockStack *pageFor(qsizetype segment);
    void placeViewsFrom(qsizetype first);
    // Lays out again the streaming views and pages from segment first on,
    // then the pages' column.
    void relayoutFrom(qsizetype first);
    QWidget *makeSegmentView(const MarkdownRenderSegment &segment, QWidget *page);
    // Its segment's view, as it is now: streaming or final.
    QWidget *makeViewFor(Shown &entry, QWidget *page);
    QWidget *makeProseView(const AttributedText &text, QWidget *page);
    QWidget *makeStreamingView(const QList<MarkdownBlock> &blocks, QList<StreamingProseBlock> &shownBlocks,
        QWidget *page);
    void updateStreamingView(MarkdownBlockStack *view, const QList<MarkdownBlock> &blocks,
        QList<StreamingProseBlock> &shownBlocks, qsizetype same);
    // Streamed prose runs of a text that is now final made selectable, as
    // many as a short pass allows; the rest in the next pass.
    void finishStreamedProse();

    // The nearest scroll area this view scrolls in, if any.
    void watchSight();
    void scheduleSightCheck();
    void checkSight();
    void makePage(qsizetype page);
    void shelvePage(qsizetype page);

    QString m_text;
    bool m_isStreaming = false;
    bool m_compact = false;
    bool m_built = false;
    MarkdownGrowingParse m_parse;
    QList<Shown> m_shown;
    // The column of pages, alone in the view's own layout, so that the view
    // is told of a change in its size as a widget with a layout is.
    MarkdownBlockStack *m_root = nullptr;
    QList<MarkdownBlockStack *> m_pages;
    bool m_finishPending = false;
    QPointer<QAbstractScrollArea> m_sight;
    bool m_sightCheckPending = false;
};

} // namespace quorell
