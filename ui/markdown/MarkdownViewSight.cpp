// Pages of a long text's views made only in and near its scroll area's sight.

#include "ui/markdown/MarkdownBlockStack.h"
#include "ui/markdown/MarkdownViewPages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <algorithm>

namespace quorell {

namespace {

// A page is made while it is within one sight's height of the sight, and
// given up only beyond three, so that a person scrolling to and fro does
// not make and give up the same page at every step.
constexpr int markdownViewMakeReach = 1;
constexpr int markdownViewShelveReach = 3;
constexpr int markdownViewSettleRounds = 8;

// What a person holds in a page: the focus or a selection, lost if its
// views went.
bool markdownPageHeld(const QWidget &page)
{
    if (const QWidget *focus = QApplication::focusWidget(); focus && page.isAncestorOf(focus))
        return true;
    const QList<QTextEdit *> texts = page.findChildren<QTextEdit *>();
    return std::any_of(texts.cbegin(), texts.cend(),
        [](const QTextEdit *text) { return text->textCursor().hasSelection(); });
}

} // namespace

void MarkdownView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchSight();
    scheduleSightCheck();
}

void MarkdownView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleSightCheck();
}

void MarkdownView::watchSight()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *above = parentWidget(); above && !area; above = above->parentWidget()) {
        auto *scroll = qobject_cast<QAbstractScrollArea *>(above);
        if (scroll && scroll->viewport()->isAncestorOf(this))
            area = scroll;
    }
    if (area == m_sight)
        return;
    if (m_sight)
        m_sight->verticalScrollBar()->disconnect(this);
    m_sight = area;
    if (area)
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &MarkdownView::scheduleSightCheck);
}

void MarkdownView::scheduleSightCheck()
{
    if (m_sightCheckPending || !m_sight)
        return;
    m_sightCheckPending = true;
    // After the layouts and scrolling of this pass, never inside a paint.
    QTimer::singleShot(0, this, [this] { checkSight(); });
}

void MarkdownView::checkSight()
{
    m_sightCheckPending = false;
    QAbstractScrollArea *area = m_sight;
    if (!area || !isVisible() || !area->viewport()->isAncestorOf(this))
        return;
    const QWidget *viewport = area->viewport();
    const int sight = std::max(viewport->height(), 1);
    const auto topOf = [viewport](const QWidget *page) { return page->mapTo(viewport, QPoint()).y(); };
    // A page made again is as tall as its views are now, which its
    // held place only guessed if the width changed since: what is in sight
    // stays where it is all the same.
    QPointer<MarkdownBlockStack> inSight;
    int inSightTop = 0;
    for (MarkdownBlockStack *page : std::as_const(m_pages)) {
        const int top = topOf(page);
        if (!page->isHoldingPlace() && top + page->height() > 0 && top < sight) {
            inSight = page;
            inSightTop = top;
            break;
        }
    }
    bool changed = false;
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        MarkdownBlockStack *page = m_pages.at(index);
        const int top = topOf(page);
        const int bottom = top + page->height();
        const auto within = [&](int reach) { return bottom >= -reach * sight && top <= sight + reach * sight; };
        if (page->isHoldingPlace() && within(markdownViewMakeReach)) {
            makePage(index);
            changed = true;
        } else if (!page->isHoldingPlace() && !within(markdownViewShelveReach) && !markdownPageHeld(*page)
            && !(m_isStreaming && index == m_pages.size() - 1)) {
            // The page a stream still writes into stays: it would be made
            // again at its next piece.
            shelvePage(index);
        }
    }
    if (!changed)
        return;
    m_root->relayout();
    if (!inSight)
        return;
    // The views just made settle their sizes in layout passes of their own.
    const QPointer<MarkdownView> self(this);
    for (int round = 0; round < markdownViewSettleRounds && self && inSight; ++round) {
        const int before = topOf(inSight);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (self && inSight && topOf(inSight) == before)
            break;
    }
    if (!self || !inSight || !m_sight)
        return;
    if (const int moved = topOf(inSight) - inSightTop; moved != 0)
        m_sight->verticalScrollBar()->setValue(m_sight->verticalScrollBar()->value() + moved);
}

void MarkdownView::makePage(qsizetype index)
{
    MarkdownBlockStack *page = m_pages.at(index);
    if (!page->isHoldingPlace())
        return;
    const qsizetype begin = index * markdownViewPageSize;
    const qsizetype end = std::min(begin + markdownViewPageSize, m_shown.size());
    for (qsizetype at = begin; at < end; ++at) {
        Shown &entry = m_shown[at];
        if (!entry.view)
            entry.view = makeViewFor(entry, page);
        if (entry.streaming)
            static_cast<MarkdownBlockStack *>(entry.view)->relayout();
    }
    placeViewsFrom(begin);
    page->relayout();
}

void MarkdownView::shelvePage(qsizetype index)
{
    MarkdownBlockStack *page = m_pages.at(index);
    // Its sizes are kept before its views go, so that the column and what
    // scrolls around it stay where they are.
    page->holdPlace();
    const qsizetype begin = index * markdownViewPageSize;
    const qsizetype end = std::min(begin + markdownViewPageSize, m_shown.size());
    for (qsizetype at = begin; at < end; ++at) {
        Shown &entry = m_shown[at];
        if (entry.view)
            markdownViewDiscard(std::exchange(entry.view, nullptr));
        entry.streamingBlocks.clear();
    }
}

} // namespace quorell
