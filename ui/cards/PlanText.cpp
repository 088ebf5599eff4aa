/*
 * Provides a scroll area that takes its content's height up to a bound, and two thin variants for
 * markdown and for a label. Resizes of the area or viewport and layout requests from the content
 * all lead to measure, which sizes the content and stores its height. A changed height is
 * announced through updateGeometry, after which the parent layout reads the size hints again.
 */
#include "ui/cards/PlanText.h"

#include "ui/markdown/MarkdownView.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace quorell {

// A negative bound counts as 0.
HeightBoundedScroll::HeightBoundedScroll(QWidget *content, int maxHeight, QWidget *parent)
    : QScrollArea(parent)
    , m_maxHeight(std::max(0, maxHeight))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content is sized here, to the viewport's width and its own height.
    setWidgetResizable(false);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int HeightBoundedScroll::boundedHeight() const
{
    // With a bound of 200, an unmeasured content gives 200, a content of 80 gives 80 and one of
    // 500 gives 200.
    return m_contentHeight > 0 ? std::min(m_maxHeight, m_contentHeight) : m_maxHeight;
}

QSize HeightBoundedScroll::sizeHint() const
{
    const QWidget *content = widget();
    return {content ? content->sizeHint().width() : 0, boundedHeight()};
}

QSize HeightBoundedScroll::minimumSizeHint() const
{
    return {0, boundedHeight()};
}

void HeightBoundedScroll::measure()
{
    QWidget *content = widget();
    if (!content)
        return;
    const int width = viewport()->width();
    // Without a width there is nothing to wrap to, so the content stays unmeasured until a later
    // resize.
    if (width <= 0)
        return;
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    if (content->size() != QSize(width, height))
        content->resize(width, height);
    // Stopping here when the height is unchanged keeps updateGeometry from setting off another
    // round of layout and measuring.
    if (height == m_contentHeight)
        return;
    m_contentHeight = height;
    updateGeometry();
}

void HeightBoundedScroll::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    measure();
}

bool HeightBoundedScroll::viewportEvent(QEvent *event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    // A scroll bar that comes or goes changes the width the content has.
    if (event->type() == QEvent::Resize)
        measure();
    return handled;
}

bool HeightBoundedScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        measure();
    return QScrollArea::eventFilter(watched, event);
}

// The cast holds because the base constructor has already installed the MarkdownView passed to it.
PlanText::PlanText(const QString &text, int maxHeight, QWidget *parent)
    : HeightBoundedScroll(new MarkdownView, maxHeight, parent)
    , m_markdown(static_cast<MarkdownView *>(widget()))
{
    setObjectName(QStringLiteral("PlanText"));
    m_markdown->setInputs(text, false, true);
}

FittedText::FittedText(QLabel *label, int maxHeight, QWidget *parent)
    : HeightBoundedScroll(label, maxHeight, parent)
    , m_label(label)
{
    setObjectName(QStringLiteral("FittedText"));
}

} // namespace quorell
