#pragma once

#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/MarkdownBlock.h"

#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace quorell {

struct MarkdownRenderSegment;

// The markdown text of one message: runs of prose as one selectable text,
// code, tables and images as views of their own between them. What it shows
// is a function of its three inputs alone.
class MarkdownView final : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownView(QWidget *parent = nullptr);
    ~MarkdownView() override;

    // Rebuilds only when an input changed; a streaming text re-lays out only
    // the blocks that changed.
    void setInputs(const QString &text, bool isStreaming, bool compact);

    const QString &text() const { return m_text; }
    bool isStreaming() const { return m_isStreaming; }
    bool isCompact() const { return m_compact; }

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

private:
    struct Shown;

    QWidget *makeSegmentView(const MarkdownRenderSegment &segment);
    QWidget *makeProseView(const AttributedText &text);
    QWidget *makeStreamingView(const QList<MarkdownBlock> &blocks, QList<StreamingProseBlock> &shownBlocks);
    void updateStreamingView(QWidget *view, const QList<MarkdownBlock> &blocks,
                             QList<StreamingProseBlock> &shownBlocks);

    QString m_text;
    bool m_isStreaming = false;
    bool m_compact = false;
    bool m_built = false;
    QVBoxLayout *m_layout = nullptr;
    QList<Shown> m_shown;
};

} // namespace quorell
