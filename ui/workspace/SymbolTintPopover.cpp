/*
 * Hosts a picker in a popup, closes it when the picker asks, and works out a place on the anchor's
 * screen before showing it.
 */
#include "ui/workspace/SymbolTintPopover.h"

#include <QtGui/QScreen>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

SymbolTintPopover::SymbolTintPopover(SymbolTintPicker::Fields fields, QWidget *parent)
    : StonePopup(parent)
{
    setObjectName(QStringLiteral("symbol-tint-popover"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_picker = new SymbolTintPicker(std::move(fields), this);
    layout->addWidget(m_picker);
    connect(m_picker, &SymbolTintPicker::closeRequested, this, &QWidget::close);
}

void SymbolTintPopover::showUnder(const QWidget &anchor)
{
    // Settles the size first, since the placing below uses width() and height() before the popup
    // has been shown.
    adjustSize();
    QPoint at = anchor.mapToGlobal(QPoint(0, anchor.height() + anchorGap));
    // Above the anchor where the screen ends under it, and never past its sides.
    if (const QScreen *screen = anchor.screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height() > room.bottom())
            at.setY(std::max(room.top(), anchor.mapToGlobal(QPoint(0, 0)).y() - anchorGap - height()));
        // On a screen narrower than the popup the right limit would fall left of room.left(), and
        // std::clamp is undefined for crossed bounds; the inner max makes both limits equal, which
        // pins the popup to the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
    show();
    m_picker->searchField()->setFocus();
}

} // namespace quorell
