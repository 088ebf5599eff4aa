/*
 * Wraps the list in a popup that follows the list's size and is placed by hand under its anchor.
 */
#include "ui/sidebar/WyrleSwitcherPopup.h"

#include "ui/sidebar/WyrleSwitcherList.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleSwitcherPopup::WyrleSwitcherPopup(WyrleSwitcherListFields fields, QWidget *parent)
    : StonePopup(parent)
    , m_list(new WyrleSwitcherList(std::move(fields), this))
{
    setObjectName(QStringLiteral("wyrle-switcher-popover"));
    setAccessibleName(QStringLiteral("Wyrles"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_list);
}

void WyrleSwitcherPopup::showUnder(const QWidget &anchor)
{
    adjustSize();
    // The layout's margin insets the list by one pixel, so the popup starts one pixel further
    // left: an anchor at 100 puts the popup at 99 and the list at 100.
    move(anchor.mapToGlobal(QPoint(0, anchor.height() + anchorGap)) - QPoint(1, 0));
    show();
    m_list->focusSelectedRow();
}

} // namespace quorell
