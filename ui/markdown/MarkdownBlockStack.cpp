#include "ui/markdown/MarkdownBlockStack.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidgetItem>

#include <algorithm>

namespace quorell {

namespace {

// A view's height in a column this wide, as a box layout gives it: its
// height for the width, or else its preferred height.
int markdownStackViewHeight(const QWidgetItem &item, int width)
{
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

} // namespace

MarkdownBlockStack::MarkdownBlockStack(int spacing, QWidget *parent)
    : QWidget(parent)
    , m_spacing(spacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void MarkdownBlockStack::append(QWidget *view)
{
    if (view->parentWidget() != this)
        view->setParent(this);
    // The view takes the column's width before it is shown, so that it lays
    // itself out once, at the width it keeps; a view whose height follows its
    // width is measured from that layout when the column is placed again.
    int top = 0;
    for (QWidget *above : std::as_const(m_views))
        if (!above->isHidden())
            top = std::max(top, above->geometry().bottom() + 1 + m_spacing);
    view->setGeometry(0, top, width(), view->hasHeightForWidth() ? 0 : view->sizeHint().height());
    m_views.append(view);
    m_heldPlace.reset();
    m_heights.clear();
    m_sizes.reset();
    view->show();
}

void MarkdownBlockStack::truncate(qsizetype index)
{
    if (index >= m_views.size())
        return;
    m_views.resize(index);
    m_heights.clear();
    m_sizes.reset();
}

void MarkdownBlockStack::relayout()
{
    // What the parent last read, if it read anything.
    const bool known = m_sizes.has_value();
    const QSize oldHint = known ? sizeHint() : QSize();
    const QSize oldMinimum = known ? minimumSizeHint() : QSize();
    const QHash<int, int> oldHeights = std::exchange(m_heights, {});
    m_sizes.reset();
    place();
    bool changed = !known || sizeHint() != oldHint || minimumSizeHint() != oldMinimum || !oldHeights.contains(width());
    for (auto known = oldHeights.cbegin(); !changed && known != oldHeights.cend(); ++known)
        changed = heightForWidth(known.key()) != known.value();
    if (!changed)
        return;
    // A parent's layout remembers the column's sizes until it is told; a
    // column around this one is told at once rather than an event later.
    updateGeometry();
    if (auto *column = qobject_cast<MarkdownBlockStack *>(parentWidget()))
        column->relayout();
}

void MarkdownBlockStack::holdPlace()
{
    m_heldPlace = HeldPlace{.sizes = sizes(), .width = width(), .height = heightForWidth(width())};
    m_views.clear();
    m_heights.clear();
    m_sizes.reset();
}

int MarkdownBlockStack::heightForWidth(int width) const
{
    // At another width the views would wrap anew; the height they had
    // stands until they are made again.
    if (m_heldPlace)
        return m_heldPlace->height;
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    int height = 0;
    bool first = true;
    for (QWidget *view : m_views) {
        const QWidgetItem item(view);
        if (item.isEmpty())
            continue;
        height += markdownStackViewHeight(item, width) + (first ? 0 : m_spacing);
        first = false;
    }
    if (m_heights.size() >= 4)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

const MarkdownBlockStack::Sizes &MarkdownBlockStack::sizes() const
{
    if (m_heldPlace)
        return m_heldPlace->sizes;
    if (m_sizes)
        return *m_sizes;
    Sizes sizes;
    bool first = true;
    for (QWidget *view : m_views) {
        const QWidgetItem item(view);
        if (item.isEmpty())
            continue;
        const QSize minimum = item.minimumSize();
        sizes.hintWidth = std::max(sizes.hintWidth, item.sizeHint().width());
        sizes.minimum = {std::max(sizes.minimum.width(), minimum.width()),
            sizes.minimum.height() + minimum.height() + (first ? 0 : m_spacing)};
        first = false;
    }
    m_sizes = sizes;
    return *m_sizes;
}

QSize MarkdownBlockStack::sizeHint() const
{
    // As a box layout's widget: the widest view's width, and the column's
    // height at that width.
    const int width = sizes().hintWidth;
    return {width, heightForWidth(width)};
}

QSize MarkdownBlockStack::minimumSizeHint() const
{
    return sizes().minimum;
}

bool MarkdownBlockStack::event(QEvent *event)
{
    // A view's sizes changed (or it was shown or hidden): with no layout of
    // its own, the column is told by this event, but only while it is
    // visible; what changed while it was hidden it learns when shown.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        relayout();
    return QWidget::event(event);
}

void MarkdownBlockStack::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_heldPlace)
        Q_EMIT heldPlacePainted();
}

void MarkdownBlockStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void MarkdownBlockStack::place()
{
    const int width = this->width();
    int top = 0;
    for (QWidget *view : std::as_const(m_views)) {
        QWidgetItem item(view);
        if (item.isEmpty())
            continue;
        const int height = markdownStackViewHeight(item, width);
        const QRect frame(0, top, width, height);
        // A view that may take the whole frame takes it, and one already in
        // place is left alone: setting a geometry, even the same one, makes
        // the next paint work out again what the view covers. The item works
        // out the rest as a box layout would, asking the view's size hint.
        if ((view->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag) && view->maximumWidth() >= width
            && view->maximumHeight() >= height) {
            if (view->geometry() != frame)
                view->setGeometry(frame);
        } else {
            item.setGeometry(frame);
        }
        top += height + m_spacing;
    }
}

} // namespace quorell
