/*
 * Paints the table's cells from the model's roles and turns left clicks into calls of the owner's
 * callbacks. paint lets the style draw the row's ground, then hands the cell to one of three
 * painters by its column; editorEvent tests the click against the same rectangles the painters
 * use, so both must keep to the shared helpers. Nothing is stored between calls: a flipped switch
 * looks flipped only once the model's data says so.
 */
#include "ui/automations/AutomationCellDelegate.h"

#include "ui/design/StatusDot.h"
#include "ui/design/StonePalette.h"
#include "viewmodels/automations/ScheduledTasksTableModel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

using AutomationTable = ScheduledTasksTableModel;

constexpr QSize automationSwitchSize{28, 16};
constexpr int automationCellInset = 8;
constexpr int automationDotSpacing = 8;

// In a cell of 100 by 40 at the origin the pill lands at x 36, y 12, with equal room on both
// sides.
QRect automationSwitchRect(const QRect &cell)
{
    QRect pill(QPoint(), automationSwitchSize);
    pill.moveCenter(cell.center());
    return pill;
}

// Text 80 wide gives a button of 100, but a cell of 90 caps it at 90 - 16 = 74. moveCenter is
// there for the vertical place; moveLeft then sets the horizontal one.
QRect automationButtonRect(const QStyleOptionViewItem &option, const QString &text)
{
    const int width = option.fontMetrics.horizontalAdvance(text) + 20;
    const int height = option.fontMetrics.height() + 8;
    QRect button(0, 0, std::min(width, option.rect.width() - 2 * automationCellInset), height);
    button.moveCenter(option.rect.center());
    button.moveLeft(option.rect.left() + automationCellInset);
    return button;
}

const QWidget &automationCellWidget(const QStyleOptionViewItem &option)
{
    return *option.widget;
}

} // namespace

AutomationCellDelegate::AutomationCellDelegate(Actions actions, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_actions(std::move(actions))
{
}

QSize AutomationCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // At least the text height plus 16, which leaves the button, at text height plus 8, room of 4
    // above and below.
    hint.setHeight(std::max(hint.height(), option.fontMetrics.height() + 16));
    return hint;
}

void AutomationCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
    const QModelIndex &index) const
{
    // The row's selection and hover first, without text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Comes after initStyleOption, which fills the text in from the model; left there, the style
    // would draw it beneath our own.
    background.text.clear();
    background.palette.setColor(QPalette::Highlight, stoneColor(StoneColor::selection, automationCellWidget(option)));
    const QWidget &widget = automationCellWidget(option);
    widget.style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, &widget);
    painter->save();
    switch (index.column()) {
    case AutomationTable::switchColumn:
        paintSwitch(*painter, option, index);
        break;
    case AutomationTable::actionColumn:
        paintAction(*painter, option, index);
        break;
    default:
        paintText(*painter, option, index);
        break;
    }
    painter->restore();
}

void AutomationCellDelegate::paintText(QPainter &painter, const QStyleOptionViewItem &option,
    const QModelIndex &index) const
{
    const QWidget &widget = automationCellWidget(option);
    const bool primary =
        index.column() == AutomationTable::nameColumn && index.data(AutomationTable::isActiveRole).toBool();
    QRect text = option.rect.adjusted(automationCellInset, 0, -automationCellInset, 0);
    if (index.column() == AutomationTable::runsColumn && index.data(AutomationTable::isPausedRole).toBool()) {
        const QColor dot = stoneColor(StoneColor::textTertiary, widget);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        // center() names a whole pixel, so the added half puts the dot's middle in the middle of
        // that pixel.
        painter.drawEllipse(QRectF(text.left(), text.center().y() - StatusDot::diameter / 2.0 + 0.5,
            StatusDot::diameter, StatusDot::diameter));
        text.setLeft(text.left() + StatusDot::diameter + automationDotSpacing);
    }
    painter.setFont(option.font);
    // On the selection's darker ground the faint texts of a row would fade:
    // a chosen row reads in the text colour throughout.
    const bool strong = primary || (option.state & QStyle::State_Selected);
    painter.setPen(stoneColor(strong ? StoneColor::text : StoneColor::textTertiary, widget));
    // Elided only after the dot has taken its room from the left, or long text would run past the
    // cell's right inset.
    const QString shown = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void AutomationCellDelegate::paintSwitch(QPainter &painter, const QStyleOptionViewItem &option,
    const QModelIndex &index) const
{
    const QWidget &widget = automationCellWidget(option);
    const bool on = index.data(AutomationTable::isActiveRole).toBool();
    // Half a pixel in on each side puts the border, 1 wide, on whole pixels. The pill of 28 by 16
    // becomes 27 by 15, the knob 11, and between off and on the knob travels 27 - 4 - 11 = 12.
    const QRectF pill = QRectF(automationSwitchRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(on ? Qt::NoPen : QPen(stoneColor(StoneColor::border, widget), 1));
    painter.setBrush(on ? stoneColor(StoneColor::accent, widget) : stoneColor(StoneColor::hairline, widget));
    painter.drawRoundedRect(pill, radius, radius);
    const qreal knob = pill.height() - 4;
    const qreal left = on ? pill.right() - 2 - knob : pill.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? stoneColor(StoneColor::buttonText, widget) : stoneColor(StoneColor::surface, widget));
    painter.drawEllipse(QRectF(left, pill.top() + 2, knob, knob));
}

void AutomationCellDelegate::paintAction(QPainter &painter, const QStyleOptionViewItem &option,
    const QModelIndex &index) const
{
    const QWidget &widget = automationCellWidget(option);
    const QString text = index.data().toString();
    const bool enabled = index.data(AutomationTable::isActionEnabledRole).toBool();
    if (!index.data(AutomationTable::isPausedRole).toBool()) {
        painter.setFont(option.font);
        painter.setPen(stoneColor(StoneColor::accent, widget));
        painter.drawText(option.rect.adjusted(automationCellInset, 0, -automationCellInset, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    QStyleOptionButton button;
    // initFrom describes the whole table, so rect, font metrics and state are set again after it.
    // The state is replaced, not added to, or the table's own hover and focus would show on the
    // button.
    button.initFrom(&widget);
    button.rect = automationButtonRect(option, text);
    button.text = text;
    button.fontMetrics = option.fontMetrics;
    button.state = QStyle::State_Raised | (enabled ? QStyle::State_Enabled : QStyle::State_None);
    button.palette.setColor(QPalette::ButtonText,
        stoneColor(enabled ? StoneColor::text : StoneColor::textTertiary, widget));
    widget.style()->drawControl(QStyle::CE_PushButton, &button, &painter, &widget);
}

// True means the click was used here; false leaves it to the view. Events other than a button
// release go to the base class.
bool AutomationCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
    const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QString taskId = index.data(AutomationTable::taskIdRole).toString();
    const QPoint at = mouse->position().toPoint();
    // The target is 6 larger on each side than the pill, 40 by 28 in all. A click beside it in
    // this column falls through to the final false.
    if (index.column() == AutomationTable::switchColumn
        && automationSwitchRect(option.rect).adjusted(-6, -6, 6, 6).contains(at)) {
        if (m_actions.setActive)
            m_actions.setActive(taskId, !index.data(AutomationTable::isActiveRole).toBool());
        return true;
    }
    if (index.column() == AutomationTable::actionColumn) {
        // A paused task has a button, which must itself be hit; otherwise the whole cell acts as
        // the link. A click on a disabled action is used up without a call.
        const bool paused = index.data(AutomationTable::isPausedRole).toBool();
        const bool hit =
            paused ? automationButtonRect(option, index.data().toString()).contains(at) : option.rect.contains(at);
        if (hit && index.data(AutomationTable::isActionEnabledRole).toBool() && m_actions.act)
            m_actions.act(taskId, paused);
        return hit;
    }
    return false;
}

} // namespace quorell
