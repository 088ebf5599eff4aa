/*
 * Keeps its height fixed to what the content needs at the current width, with no vertical scroll
 * bar to fall back on. The height is fitted at construction, when the area is resized, and when
 * the content asks for a new layout, which an event filter on it catches.
 */
#include "ui/markdown/MarkdownViewScrollArea.h"

#include <QtCore/QEvent>
#include <QtWidgets/QScrollBar>

namespace quorell {

MarkdownViewScrollArea::MarkdownViewScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidget(content);
    // Has to follow setWidget, which turns the content's background fill on.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    fitHeight();
}

int MarkdownViewScrollArea::neededHeight(int width) const
{
    // The content shrinks to its minimum before it scrolls, so the minimum decides: 500 by 120 in
    // a width of 400, with a bar 14 high, needs 134; in 600 it needs 120.
    const QSize content = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    const int bar = content.width() > width ? horizontalScrollBar()->sizeHint().height() : 0;
    return content.height() + bar;
}

QSize MarkdownViewScrollArea::sizeHint() const
{
    const QSize content = widget()->sizeHint();
    return {content.width(), neededHeight(width() > 0 ? width() : content.width())};
}

QSize MarkdownViewScrollArea::minimumSizeHint() const
{
    // No minimum width, so that a layout can make the area narrower than its content.
    return {0, neededHeight(width())};
}

void MarkdownViewScrollArea::fitHeight()
{
    setFixedHeight(neededHeight(width()));
}

bool MarkdownViewScrollArea::event(QEvent *event)
{
    // Frameless, and never with both scroll bars and so no corner: the area
    // itself draws nothing, and skipping it saves a painter per code block
    // and table each time a streamed answer scrolls.
    if (event->type() == QEvent::Paint)
        return true;
    return QScrollArea::event(event);
}

void MarkdownViewScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A changed height brings another resize, but at the same width, so the same height comes out
    // and it ends there.
    fitHeight();
}

bool MarkdownViewScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fitHeight();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace quorell
