#include "ui/sidebar/WyrleSwitcherPopup.h"

#include "ui/design/StonePalette.h"
#include "ui/sidebar/WyrleSwitcherList.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Room between the anchor and the popup's edge.
constexpr int popupGap = 4;

} // namespace

WyrleSwitcherPopup::WyrleSwitcherPopup(WyrleSwitcherListFields fields, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_list(new WyrleSwitcherList(std::move(fields), this))
{
    setObjectName(QStringLiteral("wyrle-switcher-popover"));
    // Drawn in the palette and fonts of the sidebar it opens from.
    setAttribute(Qt::WA_WindowPropagation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_list);
}

void WyrleSwitcherPopup::showUnder(const QWidget &anchor)
{
    adjustSize();
    move(anchor.mapToGlobal(QPoint(0, anchor.height() + popupGap)) - QPoint(1, 0));
    show();
    m_list->focusSelectedRow();
}

void WyrleSwitcherPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::surface, *this));
    painter.setPen(stoneColor(StoneColor::border, *this));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WyrleSwitcherPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT dismissed();
}

} // namespace quorell
