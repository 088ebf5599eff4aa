#include "ui/signin/SignedOutScroll.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

SignedOutScroll::SignedOutScroll(Qt::Alignment alignment, QWidget *content, QWidget *parent)
    : QScrollArea(parent)
    , m_alignment(alignment)
    , m_content(content)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // Tab goes to the screen's controls, never to the scroll that holds them.
    setFocusPolicy(Qt::NoFocus);
    // The screen's background shows through.
    viewport()->setAutoFillBackground(false);
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setWidget(frame);
    // setWidget turns the fill on.
    frame->setAutoFillBackground(false);
    setContentAlignment(alignment);
}

// The content takes the full width and at least the visible height. Content
// whose layout grows along the height (it holds spacers) fills that height;
// other content keeps its own height and sits where the alignment puts it.
void SignedOutScroll::setContentAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    auto *column = static_cast<QVBoxLayout *>(widget()->layout());
    column->removeWidget(m_content);
    const bool fills = m_content->layout() && (m_content->layout()->expandingDirections() & Qt::Vertical);
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    column->addWidget(m_content, 0, fills ? Qt::Alignment() : (vertical ? vertical : Qt::AlignTop));
}

QWidget *centredColumnRow(QWidget *column)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The column takes the width up to its maximum; the sides share the rest.
    layout->addStretch(1);
    layout->addWidget(column, 1000);
    layout->addStretch(1);
    return row;
}

} // namespace quorell
