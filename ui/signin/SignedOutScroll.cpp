#include "ui/signin/SignedOutScroll.h"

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
    // The screen's background shows through.
    viewport()->setAutoFillBackground(false);
    auto *frame = new QWidget;
    frame->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setWidget(frame);
    setContentAlignment(alignment);
}

// The content takes the full width; the alignment only places it along the
// height while it is shorter than the visible area.
void SignedOutScroll::setContentAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    auto *column = static_cast<QVBoxLayout *>(widget()->layout());
    while (QLayoutItem *item = column->takeAt(0))
        delete item;
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    if (vertical == Qt::AlignVCenter || vertical == Qt::AlignBottom)
        column->addStretch(1);
    column->addWidget(m_content);
    if (vertical == Qt::AlignVCenter || vertical == Qt::AlignTop || vertical == Qt::Alignment())
        column->addStretch(1);
}

} // namespace quorell
