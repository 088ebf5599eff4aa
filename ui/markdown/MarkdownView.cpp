/*
 * Shows markdown text as a column of views and changes as few of them as it can while the text
 * grows. setInputs parses the text into blocks, finds the first segment that may differ, and
 * updateSegmentsFrom pairs new segments with old ones by position to reuse, grow or replace their
 * views. m_shown holds one entry per segment in text order; its views sit in pages inside m_root,
 * and an entry may have no view. Streaming prose is a stack with one text view per block, which
 * finishStreamedProse later turns into a single view, a few milliseconds at a time.
 */
#include "ui/markdown/MarkdownView.h"

#include "ui/design/Typography.h"
#include "ui/markdown/CodeBlockView.h"
#include "ui/markdown/MarkdownBlockStack.h"
#include "ui/markdown/MarkdownRenderSegment.h"
#include "ui/markdown/MarkdownTableLayout.h"
#include "ui/markdown/MarkdownTableView.h"
#include "ui/markdown/MarkdownViewImagePlaceholder.h"
#include "ui/markdown/MarkdownViewPages.h"
#include "ui/focus/FocusHandover.h"
#include "ui/markdown/StyledTextView.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int markdownViewSpacing = 6;
// How long one pass may spend making a finished stream's prose selectable.
constexpr qint64 markdownViewFinishBudgetMs = 4;

// A prose segment spans as many blocks as it holds and any other segment just one;
// updateSegmentsFrom adds these up to find where each segment starts.
qsizetype markdownViewBlockCount(const MarkdownRenderSegment &segment)
{
    const auto *prose = std::get_if<MarkdownRenderSegment::SelectableProse>(&segment.value);
    return prose ? prose->blocks.size() : 1;
}

// Whether two segments are equal when their first `same` blocks are known
// to be.
bool markdownViewSameSegment(const MarkdownRenderSegment &a, const MarkdownRenderSegment &b, qsizetype same)
{
    const auto *proseA = std::get_if<MarkdownRenderSegment::SelectableProse>(&a.value);
    const auto *proseB = std::get_if<MarkdownRenderSegment::SelectableProse>(&b.value);
    if (!proseA || !proseB || same == 0)
        return a == b;
    // The caller's count must not exceed either run's length. With 40 blocks known to be equal out
    // of 42, just the last two are compared.
    return proseA->blocks.size() == proseB->blocks.size()
        && std::equal(proseA->blocks.cbegin() + same, proseA->blocks.cend(), proseB->blocks.cbegin() + same);
}

// A code block or table that grew: its view takes the new content, so that
// it is built once, when its first line is known.
bool markdownViewGrowInPlace(QWidget *view, const MarkdownBlock &block)
{
    if (const auto *code = std::get_if<markdownblock::Code>(&block.value)) {
        auto *codeView = qobject_cast<CodeBlockView *>(view);
        // The old view was of another kind, as when a table now stands where code did; the caller
        // then makes a new one.
        if (!codeView)
            return false;
        codeView->setViewModel(CodeBlockViewModel(code->code, code->lang));
        return true;
    }
    if (const auto *table = std::get_if<markdownblock::Table>(&block.value)) {
        auto *tableView = qobject_cast<MarkdownTableView *>(view);
        if (!tableView)
            return false;
        tableView->setTable(table->header, table->rows, MarkdownTableLayout::make(table->header, table->rows));
        return true;
    }
    return false;
}

} // namespace

MarkdownView::MarkdownView(QWidget *parent)
    : QWidget(parent)
    , m_root(new MarkdownBlockStack(markdownViewSpacing, this))
{
    setObjectName(QStringLiteral("MarkdownView"));
    m_root->setObjectName(QStringLiteral("markdown-pages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_root);
}

MarkdownView::~MarkdownView() = default;

void MarkdownView::setInputs(const QString &text, bool isStreaming, bool compact)
{
    // m_built lets the first call through even when its text is empty and equal to the initial
    // state.
    if (m_built && text == m_text && isStreaming == m_isStreaming && compact == m_compact)
        return;
    if (m_built && text == m_text && m_isStreaming && !isStreaming && compact == m_compact) {
        // The stream's views stay and are finished in the passes that follow.
        m_isStreaming = false;
        finishStreamedProse();
        return;
    }
    // After a change of mode nothing counts as kept, so the comparison starts at the first
    // segment. Prose is then made anew, while code and table views, whose entries carry no mode,
    // can still be taken over.
    const bool sameMode = m_built && isStreaming == m_isStreaming && compact == m_compact;
    m_built = true;
    m_text = text;
    m_isStreaming = isStreaming;
    m_compact = compact;

    m_parse.update(text);
    const qsizetype kept = sameMode ? m_parse.keptCount() : 0;
    // The first segment that may change is the one holding the last kept
    // block: a prose run may go on past it.
    qsizetype first = m_shown.size();
    // With segments starting at blocks 0, 3 and 4 and 4 blocks kept, this stops at 2; the step
    // back below gives segment 1, which starts at 3 and so has one block known to be the same.
    while (first > 0 && m_shown.at(first - 1).firstBlock >= kept)
        --first;
    first = std::max<qsizetype>(first - 1, 0);
    const qsizetype firstBlock = first < m_shown.size() ? m_shown.at(first).firstBlock : 0;
    updateSegmentsFrom(first, firstBlock, std::max<qsizetype>(kept - firstBlock, 0));
    relayoutFrom(first);
}

void MarkdownView::updateSegmentsFrom(qsizetype first, qsizetype firstBlock, qsizetype same)
{
    // The page that changes is whole again before its views change.
    if (first < m_shown.size())
        makePage(first / markdownViewPageSize);
    const QList<MarkdownRenderSegment> segments = MarkdownRenderSegment::segments(m_parse.blocks().mid(firstBlock));
    // The old entries are set aside so that views can be taken out of them one by one; whatever is
    // still there after the loop has no place in the new text.
    QList<Shown> old = m_shown.sliced(first);
    m_shown.resize(first);
    qsizetype blockIndex = firstBlock;
    for (qsizetype index = 0; index < segments.size(); ++index) {
        const MarkdownRenderSegment &segment = segments.at(index);
        const bool prose = std::holds_alternative<MarkdownRenderSegment::SelectableProse>(segment.value);
        // Only prose carries the two flags, because only its views depend on them.
        Shown entry{.segment = segment,
            .firstBlock = blockIndex,
            .streaming = m_isStreaming && prose,
            .compact = m_compact && prose};
        blockIndex += markdownViewBlockCount(segment);
        // The count of known blocks applies to the first segment alone; the ones after it are
        // compared in full.
        takeOrMakeView(entry, index < old.size() ? &old[index] : nullptr, index == 0 ? same : 0,
            pageFor(first + index));
        m_shown.append(std::move(entry));
    }
    // A view that was taken over has been replaced by null in its old entry, so none still in use
    // is discarded here.
    for (const Shown &entry : std::as_const(old))
        if (entry.view)
            markdownViewDiscard(entry.view);
    placeViewsFrom(first);
}

void MarkdownView::takeOrMakeView(Shown &entry, Shown *old, qsizetype same, QWidget *page)
{
    const auto *prose = std::get_if<MarkdownRenderSegment::SelectableProse>(&entry.segment.value);
    // Differing flags mean another font or another kind of view, so nothing can be reused. Equal
    // streaming flags also make the cast below hold: a streaming entry's view is a
    // MarkdownBlockStack.
    if (old && old->view && old->streaming == entry.streaming && old->compact == entry.compact) {
        if (markdownViewSameSegment(old->segment, entry.segment, same)) {
            // The exchange moves the view from the old entry to the new one, so that it has one
            // holder and escapes the discard.
            entry.view = std::exchange(old->view, nullptr);
            entry.streamingBlocks = std::move(old->streamingBlocks);
            return;
        }
        if (prose && entry.streaming) {
            // Same run still growing: only its changed blocks are laid out again.
            entry.view = std::exchange(old->view, nullptr);
            entry.streamingBlocks = std::move(old->streamingBlocks);
            updateStreamingView(static_cast<MarkdownBlockStack *>(entry.view), prose->blocks, entry.streamingBlocks,
                same);
            return;
        }
        // Finished prose that changed does not pass here and gets a new view; so does an image,
        // which cannot grow in place.
        if (!prose
            && markdownViewGrowInPlace(old->view,
                std::get<MarkdownRenderSegment::Interactive>(entry.segment.value).block)) {
            entry.view = std::exchange(old->view, nullptr);
            return;
        }
    }
    entry.view = makeViewFor(entry, page);
}

QWidget *MarkdownView::makeViewFor(Shown &entry, QWidget *page)
{
    // For streaming prose this also fills the entry's streamingBlocks, the record that later
    // updates compare against.
    const auto *prose = std::get_if<MarkdownRenderSegment::SelectableProse>(&entry.segment.value);
    return prose && entry.streaming ? makeStreamingView(prose->blocks, entry.streamingBlocks, page)
                                    : makeSegmentView(entry.segment, page);
}

void MarkdownView::finishStreamedProse()
{
    // At most one pass waits at a time, however often this is called.
    if (m_finishPending)
        return;
    m_finishPending = true;
    // The pass runs once control is back in the event loop, so input and painting get their turn
    // between passes. Having this as context drops the call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_finishPending = false;
        // A new stream may have begun while the pass waited; its prose must stay in blocks.
        if (m_isStreaming)
            return;
        QElapsedTimer spent;
        spent.start();
        qsizetype first = m_shown.size();
        qsizetype last = -1;
        qsizetype index = m_shown.size();
        // Goes from the end of the text backwards. Until one view is made the time is not looked
        // at, so each pass gets on even when a single view takes longer than the budget.
        while (index > 0 && (first == m_shown.size() || spent.elapsed() < markdownViewFinishBudgetMs)) {
            Shown &entry = m_shown[--index];
            if (!entry.streaming)
                continue;
            if (!entry.view) {
                // Out of sight: made final when it comes near.
                entry.streaming = false;
                entry.streamingBlocks.clear();
                continue;
            }
            const auto &prose = std::get<MarkdownRenderSegment::SelectableProse>(entry.segment.value);
            // The new view is made while the old one still stands, so there is something to hand
            // the focus to.
            QWidget *finished = makeProseView(proseText(prose.blocks, m_compact, this), pageFor(index));
            QWidget *const streamed = std::exchange(entry.view, finished);
            // Set up while the streamed view is still in its page; the focus is handed over once
            // the new view is placed, and only then is the old one discarded.
            const FocusHandover focus(streamed);
            entry.streaming = false;
            entry.streamingBlocks.clear();
            placeViewsFrom(index);
            focus.handTo(finished, nullptr);
            markdownViewDiscard(streamed);
            // The index only falls, so first ends as the lowest replaced segment and last stays at
            // the highest.
            first = index;
            last = std::max(last, index);
        }
        // Only the pages made anew are laid out again; the column hears of
        // a page whose size changed.
        for (qsizetype page = first / markdownViewPageSize; last >= 0 && page <= last / markdownViewPageSize; ++page)
            m_pages.at(page)->relayout();
        // The pending flag was cleared at the start of this pass, so the call can queue the next
        // one.
        if (std::any_of(m_shown.cbegin(), m_shown.cend(), [](const Shown &entry) { return entry.streaming; }))
            finishStreamedProse();
        else
            scheduleSightCheck();
    });
}

MarkdownBlockStack *MarkdownView::pageFor(qsizetype segment)
{
    // Pages are made in order with none left out, so a segment's page is its index divided by the
    // page size, rounded down.
    while (m_pages.size() <= segment / markdownViewPageSize) {
        auto *page = new MarkdownBlockStack(markdownViewSpacing, m_root);
        page->setObjectName(QStringLiteral("markdown-segment-page"));
        connect(page, &MarkdownBlockStack::heldPlacePainted, this, &MarkdownView::scheduleSightCheck);
        m_root->append(page);
        m_pages.append(page);
    }
    return m_pages.at(segment / markdownViewPageSize);
}

// One item per segment in text order, null where a segment has no view at the moment.
QList<QWidget *> MarkdownView::segmentViews() const
{
    QList<QWidget *> views;
    views.reserve(m_shown.size());
    for (const Shown &entry : m_shown)
        views.append(entry.view);
    return views;
}

void MarkdownView::placeViewsFrom(qsizetype first)
{
    // Rounds up: if a page held 10, 21 segments would need (21 + 9) / 10 = 3 pages.
    const qsizetype pageCount = (m_shown.size() + markdownViewPageSize - 1) / markdownViewPageSize;
    if (m_pages.size() > pageCount) {
        // The column lets go of the surplus pages before they are discarded.
        m_root->truncate(pageCount);
        while (m_pages.size() > pageCount)
            markdownViewDiscard(m_pages.takeLast());
    }
    for (qsizetype page = first / markdownViewPageSize; page < pageCount; ++page) {
        MarkdownBlockStack *stack = m_pages.at(page);
        const qsizetype begin = page * markdownViewPageSize;
        const qsizetype end = std::min(begin + markdownViewPageSize, m_shown.size());
        // Views in text order: those still in place stay, the rest are laid
        // in again after them.
        qsizetype index = std::max(first, begin);
        qsizetype placed = 0;
        // Entries without a view take no place in the stack, so the position is found by counting
        // the views before this segment, not from its index.
        for (qsizetype same = begin; same < index; ++same)
            placed += m_shown.at(same).view ? 1 : 0;
        // Stops at the first difference. Text that only grew at its end therefore leaves the views
        // before it untouched.
        while (index < end && placed < stack->count() && stack->at(placed) == m_shown.at(index).view) {
            ++index;
            ++placed;
        }
        stack->truncate(placed);
        for (qsizetype add = index; add < end; ++add)
            if (QWidget *view = m_shown.at(add).view)
                stack->append(view);
    }
}

void MarkdownView::relayoutFrom(qsizetype first)
{
    // Inner columns first: each one's sizes are what the next one up reads.
    for (qsizetype index = first; index < m_shown.size(); ++index)
        if (m_shown.at(index).streaming && m_shown.at(index).view)
            static_cast<MarkdownBlockStack *>(m_shown.at(index).view)->relayout();
    // Pages after the first changed one are included, since their segments may have shifted.
    for (qsizetype page = first / markdownViewPageSize; page < m_pages.size(); ++page)
        m_pages.at(page)->relayout();
    m_root->relayout();
    scheduleSightCheck();
}

QWidget *MarkdownView::makeSegmentView(const MarkdownRenderSegment &segment, QWidget *page)
{
    if (const auto *prose = std::get_if<MarkdownRenderSegment::SelectableProse>(&segment.value))
        return makeProseView(proseText(prose->blocks, m_compact, this), page);
    const MarkdownBlock &block = std::get<MarkdownRenderSegment::Interactive>(segment.value).block;
    if (const auto *code = std::get_if<markdownblock::Code>(&block.value))
        return new CodeBlockView(CodeBlockViewModel(code->code, code->lang), page);
    if (const auto *table = std::get_if<markdownblock::Table>(&block.value))
        return new MarkdownTableView(table->header, table->rows, MarkdownTableLayout::make(table->header, table->rows),
            page);
    // std::get throws for any other kind, so a new kind of interactive block needs its own branch
    // above this line.
    return new MarkdownImagePlaceholderView(std::get<markdownblock::Image>(block.value).image, page);
}

QWidget *MarkdownView::makeProseView(const AttributedText &text, QWidget *page)
{
    auto *view = new StyledTextView(page);
    view->setObjectName(QStringLiteral("markdown-prose"));
    // Font and text both follow m_compact, which setInputs sets before any view is made.
    view->setFont(m_compact ? appFootnote(this) : appTitle3(this));
    view->setStyledText(text);
    return view;
}

QWidget *MarkdownView::makeStreamingView(const QList<MarkdownBlock> &blocks, QList<StreamingProseBlock> &shownBlocks,
    QWidget *page)
{
    auto *view = new MarkdownBlockStack(0, page);
    view->setObjectName(QStringLiteral("markdown-streaming-prose"));
    // Starts from an empty record, so the update below makes a view for each block and the two
    // lists stay in step.
    shownBlocks.clear();
    updateStreamingView(view, blocks, shownBlocks, 0);
    return view;
}

void MarkdownView::updateStreamingView(MarkdownBlockStack *view, const QList<MarkdownBlock> &blocks,
    QList<StreamingProseBlock> &shownBlocks, qsizetype same)
{
    // Item n of shownBlocks describes the view at place n of the stack, and each branch keeps it
    // so. Blocks before same are known to be unchanged and are not even compared.
    for (qsizetype index = same; index < blocks.size(); ++index) {
        // The first block of a run is marked as following none, so a block's text can depend on
        // its place as well as its content.
        const StreamingProseBlock value{.block = blocks.at(index), .followsBlock = index > 0, .compact = m_compact};
        if (index < shownBlocks.size()) {
            if (shownBlocks.at(index) == value)
                continue;
            shownBlocks[index] = value;
            static_cast<StyledTextView *>(view->at(index))->setStyledText(value.text(this));
            continue;
        }
        auto *text = new StyledTextView(view);
        text->setObjectName(QStringLiteral("markdown-streaming-block"));
        // Set once, when the view is made: a change of compact replaces the whole stack, so a
        // reused view already has the right font.
        text->setFont(m_compact ? appFootnote(this) : appTitle3(this));
        text->setStyledText(value.text(this));
        view->append(text);
        shownBlocks.append(value);
    }
    // The run got shorter, as when its last lines turn into a table. With 5 shown and 3 left,
    // views 3 and 4 are fetched from the stack before truncate drops them.
    if (shownBlocks.size() > blocks.size()) {
        for (qsizetype index = blocks.size(); index < view->count(); ++index)
            markdownViewDiscard(view->at(index));
        view->truncate(blocks.size());
        shownBlocks.resize(blocks.size());
    }
}

} // namespace quorell
