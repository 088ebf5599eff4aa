/*
 * Answers repeated height queries from two kept measures, each compared with the label's present
 * text and layout properties; changeEvent drops them for changes that comparison cannot see.
 */
#include "ui/design/WrappedLabel.h"

#include <QtCore/QEvent>

namespace quorell {

WrappedLabel::WrappedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

bool WrappedLabel::answers(const Measure &measure, int width) const
{
    return measure.width == width && measure.text == text() && measure.alignment == alignment()
        && measure.indent == indent() && measure.margin == margin();
}

int WrappedLabel::heightForWidth(int width) const
{
    for (const std::optional<Measure> &measure : m_measures) {
        if (measure && answers(*measure, width))
            return measure->height;
    }
    const int height = QLabel::heightForWidth(width);
    m_measures[m_nextMeasure] = Measure{width, text(), alignment(), indent(), margin(), height};
    // The slots are overwritten in turn: with widths 200 and 300 kept, a query for 400 replaces
    // 200.
    m_nextMeasure = (m_nextMeasure + 1) % m_measures.size();
    return height;
}

void WrappedLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        // m_nextMeasure may stay at 1, since either empty slot serves.
        m_measures = {};
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

} // namespace quorell
