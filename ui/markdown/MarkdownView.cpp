#include "ui/markdown/MarkdownView.h"

#include "ui/design/Typography.h"
#include "ui/markdown/CodeBlockView.h"
#include "ui/markdown/MarkdownBlockParser.h"
#include "ui/markdown/MarkdownRenderSegment.h"
#include "ui/markdown/MarkdownTableLayout.h"
#include "ui/markdown/MarkdownTableView.h"
#include "ui/markdown/MarkdownViewImagePlaceholder.h"
#include "ui/markdown/StyledTextView.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

// One segment on screen, with what it was built from, so an equal segment
// keeps its view.
struct MarkdownView::Shown
{
    MarkdownRenderSegment segment;
    bool streaming = false;
    bool compact = false;
    QWidget *view = nullptr;
    // The blocks of a streaming prose view, one text view each.
    QList<StreamingProseBlock> streamingBlocks{};
};

namespace {

void markdownViewDiscard(QWidget *view)
{
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

} // namespace

MarkdownView::MarkdownView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MarkdownView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
}

MarkdownView::~MarkdownView() = default;

void MarkdownView::setInputs(const QString &text, bool isStreaming, bool compact)
{
    if (m_built && text == m_text && isStreaming == m_isStreaming && compact == m_compact)
        return;
    m_built = true;
    m_text = text;
    m_isStreaming = isStreaming;
    m_compact = compact;

    const QList<MarkdownRenderSegment> segments = MarkdownRenderSegment::segments(MarkdownBlockParser::parse(text));
    QList<Shown> shown;
    shown.reserve(segments.size());
    for (qsizetype index = 0; index < segments.size(); ++index) {
        const MarkdownRenderSegment &segment = segments.at(index);
        const auto *prose = std::get_if<MarkdownRenderSegment::SelectableProse>(&segment.value);
        Shown entry{.segment = segment, .streaming = isStreaming && prose, .compact = compact && prose};
        if (index < m_shown.size()) {
            Shown &old = m_shown[index];
            if (old.segment == entry.segment && old.streaming == entry.streaming && old.compact == entry.compact) {
                entry = std::exchange(old, {});
            } else if (prose && old.view && old.streaming && entry.streaming && old.compact == entry.compact) {
                // Same run still growing: only its changed blocks are laid out again.
                entry.view = std::exchange(old.view, nullptr);
                entry.streamingBlocks = std::move(old.streamingBlocks);
                updateStreamingView(entry.view, prose->blocks, entry.streamingBlocks);
                entry.segment = segment;
            }
        }
        if (!entry.view) {
            entry.view = prose && entry.streaming ? makeStreamingView(prose->blocks, entry.streamingBlocks)
                                                  : makeSegmentView(segment);
        }
        shown.append(std::move(entry));
    }
    for (const Shown &old : std::as_const(m_shown))
        if (old.view)
            markdownViewDiscard(old.view);
    m_shown = std::move(shown);
    // Views in text order; kept ones may have moved.
    for (qsizetype index = 0; index < m_shown.size(); ++index) {
        QWidget *view = m_shown.at(index).view;
        if (m_layout->indexOf(view) != index) {
            m_layout->removeWidget(view);
            m_layout->insertWidget(int(index), view);
        }
        view->show();
    }
    updateGeometry();
}

QWidget *MarkdownView::makeSegmentView(const MarkdownRenderSegment &segment)
{
    if (const auto *prose = std::get_if<MarkdownRenderSegment::SelectableProse>(&segment.value))
        return makeProseView(proseText(prose->blocks, m_compact, this));
    const MarkdownBlock &block = std::get<MarkdownRenderSegment::Interactive>(segment.value).block;
    if (const auto *code = std::get_if<markdownblock::Code>(&block.value))
        return new CodeBlockView(CodeBlockViewModel(code->code, code->lang), this);
    if (const auto *table = std::get_if<markdownblock::Table>(&block.value))
        return new MarkdownTableView(table->header, table->rows, MarkdownTableLayout::make(table->header, table->rows),
                                     this);
    return new MarkdownImagePlaceholderView(std::get<markdownblock::Image>(block.value).image, this);
}

QWidget *MarkdownView::makeProseView(const AttributedText &text)
{
    auto *view = new StyledTextView(this);
    view->setObjectName(QStringLiteral("markdown-prose"));
    view->setFont(m_compact ? appFootnote(this) : appTitle3(this));
    view->setStyledText(text);
    return view;
}

QWidget *MarkdownView::makeStreamingView(const QList<MarkdownBlock> &blocks, QList<StreamingProseBlock> &shownBlocks)
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("markdown-streaming-prose"));
    auto *stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    shownBlocks.clear();
    updateStreamingView(view, blocks, shownBlocks);
    return view;
}

void MarkdownView::updateStreamingView(QWidget *view, const QList<MarkdownBlock> &blocks,
                                       QList<StreamingProseBlock> &shownBlocks)
{
    auto *stack = static_cast<QVBoxLayout *>(view->layout());
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        const StreamingProseBlock value{.block = blocks.at(index), .followsBlock = index > 0, .compact = m_compact};
        if (index < shownBlocks.size()) {
            if (shownBlocks.at(index) == value)
                continue;
            shownBlocks[index] = value;
            static_cast<StyledTextView *>(stack->itemAt(int(index))->widget())->setStyledText(value.text(this));
            continue;
        }
        auto *text = new StyledTextView(view);
        text->setObjectName(QStringLiteral("markdown-streaming-block"));
        text->setFont(m_compact ? appFootnote(this) : appTitle3(this));
        text->setStyledText(value.text(this));
        stack->addWidget(text);
        shownBlocks.append(value);
    }
    while (shownBlocks.size() > blocks.size()) {
        shownBlocks.removeLast();
        markdownViewDiscard(stack->itemAt(stack->count() - 1)->widget());
    }
}

} // namespace quorell
