#include "ui/workspace/SymbolTintPopover.h"

#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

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
    constexpr int gap = 4;
    QPoint at = anchor.mapToGlobal(QPoint(0, anchor.height() + gap));
    // Above the anchor where the screen ends under it, and never past its sides.
    if (const QScreen *screen = anchor.screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height() > room.bottom())
            at.setY(std::max(room.top(), anchor.mapToGlobal(QPoint(0, 0)).y() - gap - height()));
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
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
