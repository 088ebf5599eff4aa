#include "ui/composer/PendingAttachmentsStrip.h"

#include "ui/composer/AttachmentsListView.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace quorell {

PendingAttachmentsStrip::PendingAttachmentsStrip(QWidget *parent)
    : QScrollArea(parent)
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("PendingAttachmentsStrip"));
    // A page of controls: Tab goes to them, not to the page.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(m_row);
    // The composer's card shows through; setWidget turns the row's fill on.
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    setVisible(false);
}

void PendingAttachmentsStrip::setInputs(const PendingAttachmentsStripInputs &inputs)
{
    const bool sameList = inputs.attachments == m_inputs.attachments && m_layout->count() > 0;
    m_inputs = inputs;
    setVisible(!m_inputs.attachments.isEmpty());
    if (sameList)
        return;
    // Later: the remove button of a card may be what called.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // Each card reads the owner's newest callback when used.
    const auto remove = [this](const QString &id) {
        if (m_inputs.onRemove)
            m_inputs.onRemove(id);
    };
    for (const FileAttachmentDetail &attachment : m_inputs.attachments) {
        auto *card = new AttachmentsListView({attachment}, true, remove, true, m_row);
        card->setProperty("attachmentId", attachment.id);
        card->setFixedWidth(cardWidth);
        m_layout->addWidget(card);
    }
    m_row->adjustSize();
    fitHeight();
}

QSize PendingAttachmentsStrip::sizeHint() const
{
    return {rowSize().width(), m_height};
}

QSize PendingAttachmentsStrip::rowSize() const
{
    // From the cards themselves: before the strip is first shown its row's
    // layout counts them as hidden.
    QSize size(0, 0);
    for (int i = 0; i < m_layout->count(); ++i) {
        const QSize card = m_layout->itemAt(i)->widget()->sizeHint();
        size.setWidth(size.width() + (i > 0 ? m_layout->spacing() : 0) + cardWidth);
        size.setHeight(std::max(size.height(), card.height()));
    }
    return size;
}

QSize PendingAttachmentsStrip::minimumSizeHint() const
{
    return {0, m_height};
}

void PendingAttachmentsStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitHeight();
}

void PendingAttachmentsStrip::fitHeight()
{
    // An empty strip is hidden and keeps the height it last had.
    if (m_inputs.attachments.isEmpty())
        return;
    // The cards' own height, and room for the scroll bar when they overflow.
    const QSize row = rowSize();
    const bool overflows = row.width() > viewport()->width();
    const int bar = overflows ? horizontalScrollBar()->sizeHint().height() : 0;
    const int wanted = row.height() + bar;
    if (wanted == m_height)
        return;
    m_height = wanted;
    setFixedHeight(wanted);
}

} // namespace quorell
