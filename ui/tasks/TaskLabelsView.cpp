/*
 * Shows a task's labels in one of two forms, a row of chips with an overflow menu or a single
 * compact menu, and reports the chosen name through one callback. setLabels builds both forms at
 * once, and place() then picks the one that fits, again after each resize. The choice rests on
 * size hints rather than on what is visible, so the row comes back by itself once there is room.
 * An empty overflow text stands for "no overflow" in both the measuring and the placing.
 */
#include "ui/tasks/TaskLabelsView.h"

#include "ui/design/FocusRing.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/MenuIndicator.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/text/PlainMenuText.h"
#include "viewmodels/tasks/TaskLabelTexts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

constexpr int labelsSpacing = 12;
constexpr int labelsMinimumHeight = 28;
constexpr int labelChipDot = 8;
constexpr int labelChipGap = 4;

// A label's colour dot and name; the whole rectangle takes clicks.
class TaskLabelChip final : public QAbstractButton
{
public:
    TaskLabelChip(const TaskLabel &label, QWidget *parent)
        : QAbstractButton(parent)
        , m_color(colorFromHex(label.color))
    {
        setText(label.name);
        setObjectName(QStringLiteral("task-label:") + label.name);
        setAccessibleName(QStringLiteral("Label ") + label.name);
        setAccessibleDescription(QStringLiteral("Shows only tasks with this label"));
        setFont(appFootnote(this));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override
    {
        // Rounded up, so that the name is never cut at the width it asks for.
        const int name = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
        // Keeps the clickable area at least 28 high, however small the font.
        return {labelChipDot + labelChipGap + name, std::max(labelsMinimumHeight, fontMetrics().height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pressed and disabled chips look alike, both at half strength.
        if (isDown() || !isEnabled())
            painter.setOpacity(0.5);
        const int middle = height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRect(0, middle - labelChipDot / 2, labelChipDot, labelChipDot));
        painter.setPen(stoneColor(StoneColor::textTertiary, *this));
        // The text gets what is left after 8 for the dot and 4 for the gap; in a narrower chip the
        // name ends in an ellipsis.
        const QRect textArea(labelChipDot + labelChipGap, 0, width() - labelChipDot - labelChipGap, height());
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
        // Back to full strength, so that the focus ring is not dimmed with a pressed chip.
        painter.setOpacity(1);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 3, *this);
    }

private:
    QColor m_color;
};

QToolButton *taskLabelsMenuButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    opensMenuOnPress(*button);
    button->setFont(appFootnote(parent));
    button->setMinimumHeight(labelsMinimumHeight);
    // setMenu does not take ownership; the button as the menu's parent frees it.
    button->setMenu(new QMenu(button));
    hideMenuIndicator(*button);
    setStoneRole(*button, QPalette::ButtonText, StoneColor::textTertiary);
    return button;
}

// Replaces the entries of a button that already has a menu. Callback and name are copied into each
// connection, so neither reference has to outlive the call.
void taskLabelsFillMenu(QToolButton &button, const QList<TaskLabel> &labels,
    const std::function<void(const QString &)> &onChoose)
{
    QMenu &menu = *button.menu();
    menu.clear();
    for (const TaskLabel &label : labels) {
        // The entry displays the converted text, but the callback gets the label's name as it is.
        QObject::connect(menu.addAction(plainMenuText(label.name)), &QAction::triggered, &menu,
            [onChoose, name = label.name] {
                if (onChoose)
                    onChoose(name);
            });
    }
}

} // namespace

TaskLabelsView::TaskLabelsView(std::function<void(const QString &)> onChoose, QWidget *parent)
    : QWidget(parent)
    , m_onChoose(std::move(onChoose))
    , m_overflow(taskLabelsMenuButton(this))
    , m_compactMenu(taskLabelsMenuButton(this))
{
    m_overflow->setObjectName(QStringLiteral("task-labels-more"));
    m_compactMenu->setObjectName(QStringLiteral("task-labels"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

void TaskLabelsView::setLabels(const QList<TaskLabel> &labels)
{
    // Equal labels leave the chips standing, so a repeated call does not cost one its focus or a
    // press in progress.
    if (labels == m_labels)
        return;
    m_labels = labels;
    for (QAbstractButton *chip : std::as_const(m_chips)) {
        // Deletion waits for the event loop, because a chip's own click may have led here through
        // the callback. Until then the chip has to be hidden, or it would still be painted.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    const TaskLabelsRow row = taskLabelsRow(m_labels);
    for (const TaskLabel &label : row.chips) {
        auto *chip = new TaskLabelChip(label, this);
        connect(chip, &QAbstractButton::clicked, this, [this, name = label.name] {
            if (m_onChoose)
                m_onChoose(name);
        });
        m_chips.append(chip);
    }
    m_overflow->setText(row.overflowTitle);
    m_overflow->setAccessibleName(row.overflowAccessibleName);
    taskLabelsFillMenu(*m_overflow, row.overflow, m_onChoose);
    m_compactMenu->setText(taskLabelsCompactTitle(m_labels.size()));
    // This menu holds all labels, the overflow menu just those without a chip, since it replaces
    // the whole row.
    taskLabelsFillMenu(*m_compactMenu, m_labels, m_onChoose);
    updateGeometry();
    setVisible(!m_labels.isEmpty());
    // New labels may leave the width unchanged, and then no resize event comes to lay them out.
    place();
}

// Each item adds its width and a gap, and the last gap is taken off again: chips of 50 and 60 give
// 62 + 72 - 12 = 122. Without labels the sum would be -12, hence the lower bound of 0.
int TaskLabelsView::fullRowWidth() const
{
    int width = 0;
    for (const QAbstractButton *chip : m_chips)
        width += chip->sizeHint().width() + labelsSpacing;
    if (!m_overflow->text().isEmpty())
        width += m_overflow->sizeHint().width() + labelsSpacing;
    return std::max(0, width - labelsSpacing);
}

QSize TaskLabelsView::sizeHint() const
{
    return {fullRowWidth(), labelsMinimumHeight};
}

// Lets a layout squeeze the view down to the compact menu. Where the row is narrower still, say 40
// against a menu of 70, the row's 40 is the minimum.
QSize TaskLabelsView::minimumSizeHint() const
{
    return {std::min(fullRowWidth(), m_compactMenu->sizeHint().width()), labelsMinimumHeight};
}

void TaskLabelsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void TaskLabelsView::place()
{
    // A row exactly as wide as the view still counts as fitting.
    m_compact = !m_labels.isEmpty() && fullRowWidth() > width();
    m_compactMenu->setVisible(m_compact);
    m_overflow->setVisible(!m_compact && !m_overflow->text().isEmpty());
    if (m_compact) {
        for (QAbstractButton *chip : std::as_const(m_chips))
            chip->hide();
        m_compactMenu->setGeometry(QRect(QPoint(0, 0), QSize(m_compactMenu->sizeHint().width(), height())));
        return;
    }
    int x = 0;
    for (QAbstractButton *chip : std::as_const(m_chips)) {
        chip->setGeometry(x, 0, chip->sizeHint().width(), height());
        // A chip made after the view was shown starts hidden, and a compact spell hides them all,
        // so showing them is part of placing.
        chip->show();
        x += chip->sizeHint().width() + labelsSpacing;
    }
    m_overflow->setGeometry(x, 0, m_overflow->sizeHint().width(), height());
}

// Both the outside item and its label list may be absent; either case gives an empty list, which
// hides the view.
QList<TaskLabel> taskLabelsOf(const TaskItem &task)
{
    if (!task.payload.item || !task.payload.item->labels)
        return {};
    return *task.payload.item->labels;
}

} // namespace quorell
