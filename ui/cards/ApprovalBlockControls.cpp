/*
 * Places the answer buttons and the optional toggle without a QLayout. Every size question and
 * every resize goes through placementAt(), which picks an arrangement for a width and computes all
 * rectangles from the buttons' current size hints. The height reported to the parent layout and
 * the geometry applied therefore come from the same calculation. No placement is stored, so
 * nothing has to be invalidated when a width or a flag changes.
 */
#include "ui/cards/ApprovalBlockControls.h"

#include <QtWidgets/QAbstractButton>

#include <algorithm>

namespace quorell {

using approvalblock::Arrangement;
using approvalblock::Controls;

ApprovalBlockControls::ApprovalBlockControls(Controls kind, QList<QAbstractButton *> buttons, QAbstractButton *toggle,
    QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_buttons(std::move(buttons))
    , m_toggle(toggle)
{
    setObjectName(QStringLiteral("approval-controls"));
    // Goes over the member because the parameter was moved from and may be empty here.
    for (QAbstractButton *button : m_buttons)
        button->setParent(this);
    if (m_toggle)
        m_toggle->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth(), and a stacked arrangement
    // would not get its extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ApprovalBlockControls::setEnvironment(bool compact, bool accessibilityTextSize)
{
    if (compact == m_compact && accessibilityTextSize == m_accessibilityTextSize)
        return;
    m_compact = compact;
    m_accessibilityTextSize = accessibilityTextSize;
    // The height for the same width may differ now, so the parent layout has to ask again.
    updateGeometry();
    // The size itself may stay the same, in which case Qt sends no resize event; the handler
    // ignores its argument, so null is fine.
    resizeEvent(nullptr);
}

int ApprovalBlockControls::rowWidth() const
{
    int width = 0;
    for (const QAbstractButton *button : m_buttons)
        width += button->sizeHint().width();
    // Gaps lie only between buttons: widths 80 and 60 give 148, and an empty list gives 0.
    return width + rowSpacing * int(std::max<qsizetype>(0, m_buttons.size() - 1));
}

QSize ApprovalBlockControls::toggleSize() const
{
    // Without a toggle this is the invalid size of -1 by -1, so callers test m_toggle before
    // adding it to a width.
    return m_toggle ? m_toggle->sizeHint() : QSize();
}

Arrangement ApprovalBlockControls::arrangementAt(int width) const
{
    if (m_kind != Controls::primary)
        return Arrangement::stacked;
    // The toggle follows a flexible space of no minimum length, with the
    // row's spacing on both sides of it.
    const int withToggle = rowWidth() + (m_toggle ? 2 * rowSpacing + toggleSize().width() : 0);
    return approvalblock::arrangementFor(m_compact, m_accessibilityTextSize, rowWidth(), withToggle, width);
}

ApprovalBlockControls::Placement ApprovalBlockControls::stackedPlacement(int width) const
{
    Placement placement;
    int y = 0;
    for (const QAbstractButton *button : m_buttons) {
        const QSize natural = button->sizeHint();
        // Never wider than the card, even when the natural width is.
        const int buttonWidth = m_compact ? width : std::min(natural.width(), width);
        placement.buttons.append(QRect(0, y, buttonWidth, natural.height()));
        y += natural.height() + stackSpacing;
    }
    if (m_toggle) {
        placement.toggle = QRect(QPoint(0, y), toggleSize());
        y += toggleSize().height() + stackSpacing;
    }
    // Each item added a gap after itself; the last one is taken off, and an empty stack stays at
    // 0.
    placement.height = std::max(0, y - stackSpacing);
    return placement;
}

ApprovalBlockControls::Placement ApprovalBlockControls::rowPlacement(int width, bool toggleInRow) const
{
    Placement placement;
    int rowHeight = toggleInRow ? toggleSize().height() : 0;
    for (const QAbstractButton *button : m_buttons)
        rowHeight = std::max(rowHeight, button->sizeHint().height());
    // Compact: the labels share the whole width.
    const int count = int(m_buttons.size());
    // Two buttons in a width of 300 get (300 - 8) / 2 = 146 each; the count test avoids a division
    // by zero.
    const int shared = count > 0 ? (width - rowSpacing * (count - 1)) / count : 0;
    int x = 0;
    for (const QAbstractButton *button : m_buttons) {
        const QSize natural = button->sizeHint();
        // The compact arrangement is also chosen when only the toggle does not fit; m_compact is
        // false then and the buttons keep their natural widths.
        const int buttonWidth = m_compact ? std::max(0, shared) : natural.width();
        placement.buttons.append(QRect(x, (rowHeight - natural.height()) / 2, buttonWidth, natural.height()));
        x += buttonWidth + rowSpacing;
    }
    placement.height = rowHeight;
    if (!m_toggle)
        return placement;
    const QSize toggle = toggleSize();
    if (toggleInRow) {
        placement.toggle = QRect(QPoint(width - toggle.width(), (rowHeight - toggle.height()) / 2), toggle);
    } else {
        placement.toggle = QRect(QPoint(0, rowHeight + compactSpacing), toggle);
        placement.height = rowHeight + compactSpacing + toggle.height();
    }
    return placement;
}

ApprovalBlockControls::Placement ApprovalBlockControls::placementAt(int width) const
{
    switch (arrangementAt(width)) {
    case Arrangement::row:
        return rowPlacement(width, true);
    case Arrangement::compact:
        return rowPlacement(width, false);
    case Arrangement::stacked:
        break;
    }
    return stackedPlacement(width);
}

int ApprovalBlockControls::heightForWidth(int width) const
{
    return placementAt(width).height;
}

QSize ApprovalBlockControls::sizeHint() const
{
    // Wide enough for the buttons and toggle in one row, whichever arrangement applies, and at
    // least 1.
    const int width = std::max(rowWidth() + (m_toggle ? 2 * rowSpacing + toggleSize().width() : 0), 1);
    return {width, heightForWidth(width)};
}

QSize ApprovalBlockControls::minimumSizeHint() const
{
    // Lets the parent shrink the widget below its row width, which is when the narrower
    // arrangements come into use.
    return {0, 0};
}

void ApprovalBlockControls::resizeEvent(QResizeEvent *)
{
    const Placement placement = placementAt(width());
    // Both placement functions append one rectangle per button in list order, so the indexes
    // match.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(placement.buttons[i]);
    if (m_toggle)
        m_toggle->setGeometry(placement.toggle);
}

} // namespace quorell
