#include "ui/workspace/SymbolTintPopover.h"

#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

SymbolTintPopover::SymbolTintPopover(SymbolTintPicker::Fields fields, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("symbol-tint-popover"));
    // Drawn in the palette and fonts of the sheet it opens from.
    setAttribute(Qt::WA_WindowPropagation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_picker = new SymbolTintPicker(std::move(fields), this);
    layout->addWidget(m_picker);
}

void SymbolTintPopover::showUnder(const QWidget &anchor)
{
    adjustSize();
    move(anchor.mapToGlobal(QPoint(0, anchor.height() + 4)));
    show();
    m_picker->searchField()->setFocus();
}

void SymbolTintPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::surface, *this));
    painter.setPen(stoneColor(StoneColor::border, *this));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SymbolTintPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT dismissed();
}

} // namespace quorell
