/*
 * Stacks form rows edge to edge in one vertical layout and paints a single card behind them; the
 * rows are child widgets, so they draw over it.
 */
#include "ui/signin/AuthBlock.h"

#include "ui/signin/AuthCardSurface.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AuthBlock::AuthBlock(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

void AuthBlock::addRow(QWidget *row)
{
    m_rows->addWidget(row);
}

void AuthBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintAuthCardSurface(painter, QRectF(rect()), *this);
}

} // namespace quorell
