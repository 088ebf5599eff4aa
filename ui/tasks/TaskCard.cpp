/*
 * Shows one task as a card from a TaskCardFields value, and turns clicks, keys, menus and screen
 * reader actions into the callbacks that value carries. setFields swaps the value and apply brings
 * the child widgets up to date; the menus and accessible actions instead read the fields at the
 * moment they are needed. A left press is remembered in m_pressAt and ends either as a drag, once
 * the pointer has moved far enough, or as a tap that opens the details, never as both.
 */
#include "ui/tasks/TaskCard.h"

#include "ui/design/AccessibleDescription.h"
#include "ui/design/FocusRing.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/tasks/TaskContextLine.h"
#include "ui/tasks/TaskItemAccessible.h"
#include "ui/tasks/TaskLabelsView.h"
#include "ui/tasks/TaskMenuActions.h"
#include "viewmodels/tasks/TaskCardTexts.h"

#include <QtCore/QMimeData>
#include <QtGui/QAccessible>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int taskCardCorner = 10;
constexpr int taskCardMinimumHeight = 36;
constexpr int taskCardActionsSide = 24;
constexpr int taskCardActionsCorner = 4;
// The actions button's padding and the hit area grown around its label.
constexpr int taskCardActionsInset = 6;
// 24 + 2 * 6 = 36, which is also the card's minimum height, so the button fits in the shortest
// card.
constexpr int taskCardActionsHit = taskCardActionsSide + 2 * taskCardActionsInset;

// The "…" in the card's corner, on the selection fill while the pointer is over it.
class TaskCardActionsButton final : public QToolButton
{
public:
    explicit TaskCardActionsButton(QWidget *parent)
        : QToolButton(parent)
    {
        // Has Qt repaint the button as the pointer enters and leaves; paintEvent picks the fill by
        // underMouse().
        setAttribute(Qt::WA_Hover);
        opensMenuOnPress(*this);
        setFixedSize(taskCardActionsHit, taskCardActionsHit);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        const QRectF label(taskCardActionsInset, taskCardActionsInset, taskCardActionsSide, taskCardActionsSide);
        if (underMouse() && isEnabled()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(stoneColor(StoneColor::selection, *this));
            painter.drawRoundedRect(label, taskCardActionsCorner, taskCardActionsCorner);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::textTertiary, *this));
        constexpr qreal dot = 3;
        constexpr qreal gap = 4;
        const QPointF centre = label.center();
        // The label's centre is at 6 + 24 / 2 = 18, so the dots, each 3 wide, are centred at 11,
        // 18 and 25.
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(centre.x() + i * (dot + gap), centre.y()), dot / 2, dot / 2);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, label, taskCardActionsCorner, *this);
    }
};

// One element for screen readers: the title, the pin and column, and the
// card's actions by name.
class TaskCardAccessible final : public TaskItemAccessible<TaskCard>
{
public:
    using TaskItemAccessible::TaskItemAccessible;

    QString text(QAccessible::Text t) const override
    {
        // Read from the current fields through the function that also fills the title label, so
        // what is heard and what is seen agree.
        if (t == QAccessible::Name)
            return taskCardTitle(view()->fields().task);
        if (t == QAccessible::Value)
            return view()->accessibleValue();
        // The bridge carries no value text: a screen reader hears the
        // card's pin and column ("Today, In progress") as its description.
        if (t == QAccessible::Description)
            return accessibleDescriptionOf({view()->accessibleValue(), QAccessibleWidget::text(t)});
        return QAccessibleWidget::text(t);
    }
};

} // namespace

TaskCard::TaskCard(TaskCardFields fields, TaskTimeSource time, QWidget *parent)
    : QFrame(parent)
    , m_fields(std::move(fields))
    , m_title(new QLabel(this))
    , m_context(new TaskContextLine(TaskContext{}, std::move(time), this))
    , m_labels(new TaskLabelsView(
          [this](const QString &name) {
              // Looks the callback up when a label is used, so fields set later take effect
              // without building the labels view again. Without a callback nothing happens.
              if (m_fields.onLabel)
                  m_fields.onLabel(name);
          },
          this))
    , m_actions(new TaskCardActionsButton(this))
    , m_actionsMenu(new QMenu(this))
    , m_contextMenu(new QMenu(this))
{
    installTaskItemAccessible<TaskCardAccessible, TaskCard>();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(taskCardMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(appBody(this));
    // Presses over the title go to the card, which tells a tap from a drag.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    setStoneRole(*m_title, QPalette::WindowText, StoneColor::text);

    auto *stack = new QVBoxLayout(this);
    // The right margin is the width of the actions button, which lies over the card outside this
    // layout: without it, long titles would run under the button.
    stack->setContentsMargins(12, 8, taskCardActionsHit, 8);
    stack->setSpacing(1);
    stack->addWidget(m_title);
    stack->addWidget(m_context);
    stack->addWidget(m_labels);

    m_actions->setMenu(m_actionsMenu);
    // Both menus are filled just before they show, so they offer what suits the task as it is
    // then, and apply needn't touch them.
    connect(m_actionsMenu, &QMenu::aboutToShow, this, [this] { fillTaskMenu(*m_actionsMenu, menuActions()); });
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] { fillTaskMenu(*m_contextMenu, menuActions()); });
    connect(m_context, &TaskContextLine::emptinessChanged, this,
        [this] { m_context->setVisible(!m_context->segments().isEmpty()); });
    // With no earlier fields to compare, every part is set once.
    apply(nullptr);
}

void TaskCard::setFields(TaskCardFields fields)
{
    const TaskCardFields before = std::exchange(m_fields, std::move(fields));
    apply(&before);
}

void TaskCard::apply(const TaskCardFields *before)
{
    // A publish hands every card of the board its fields again: only what
    // changed is set, so an unchanged card costs no relayout, repaint or
    // accessibility event.
    const TaskItem &task = m_fields.task;
    if (!before || before->task.id != task.id) {
        setObjectName(QStringLiteral("task-card:") + task.id);
        m_actions->setObjectName(QStringLiteral("task-actions:") + task.id);
    }
    const QString title = taskCardTitle(task);
    // Compares the titles as shown, not the raw task fields, so an edit that leaves the shown
    // title alone raises no name change.
    if (!before || taskCardTitle(before->task) != title) {
        m_title->setText(title);
        m_title->setAccessibleName(QStringLiteral("Details for ") + title);
        m_actions->setAccessibleName(QStringLiteral("Actions for ") + title);
        m_actions->setToolTip(QStringLiteral("Actions for ") + title);
        setAccessibleName(title);
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    m_actions->setEnabled(!m_fields.isSaving);
    // The card itself draws the just-added mark, so no child's own repaint would bring it up or
    // clear it.
    if (before && before->isJustAdded != m_fields.isJustAdded)
        update();
    m_context->setContext(TaskContext{.task = task,
        .reference = m_fields.reference,
        .handoff = m_fields.handoff,
        .handoffWords = m_fields.handoffWords,
        .pinPeriod = taskCardPinPeriod(m_fields.pinClassification),
        .leadWords = m_fields.lead.words,
        .showsStage = false,
        .showsThread = true});
    m_context->setVisible(!m_context->segments().isEmpty());
    m_labels->setLabels(taskLabelsOf(task));
}

TaskMenuActions TaskCard::menuActions() const
{
    // The single source for both menus and the accessible actions, so a callback or a rule added
    // here reaches all three.
    return TaskMenuActions{.task = m_fields.task,
        .handoff = m_fields.handoff,
        .pinClassification = m_fields.pinClassification,
        .moveTargets = taskCardMoveTargets(m_fields.task),
        .onMove = m_fields.onMove,
        .showsDoItForMe = true,
        .onDetails = m_fields.onDetails,
        .onPin = m_fields.onPin,
        .onUnpin = m_fields.onUnpin,
        .onReview = m_fields.onReview,
        .lead = m_fields.lead,
        .onMarkDone = m_fields.onMarkDone,
        .onTalk = m_fields.onTalk,
        .onClose = m_fields.onClose,
        .onReopen = m_fields.onReopen};
}

QStringList TaskCard::accessibleActionNames() const
{
    return taskItemTitles(taskCardAccessibleActions(menuActions()));
}

void TaskCard::doAccessibleAction(const QString &name)
{
    runTaskItem(taskCardAccessibleActions(menuActions()), name);
}

QString TaskCard::accessibleValue() const
{
    return taskCardAccessibleValue(m_fields.task, m_fields.pinClassification);
}

std::unique_ptr<QMimeData> TaskCard::dragData() const
{
    auto data = std::make_unique<QMimeData>();
    // The drag carries nothing but the task id as plain text; the board's columns take that id to
    // move the task.
    data->setText(m_fields.task.id);
    return data;
}

void TaskCard::openDetails()
{
    if (!m_fields.isSaving && m_fields.onDetails)
        m_fields.onDetails();
}

void TaskCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(stoneColor(StoneColor::border, *this), 1));
    painter.setBrush(stoneColor(StoneColor::surface, *this));
    painter.drawRoundedRect(shape, taskCardCorner, taskCardCorner);
    // A card just added is marked as the keyboard's focus is, for a moment.
    if (showsKeyboardFocus(*this) || m_fields.isJustAdded)
        paintFocusRing(painter, shape, taskCardCorner, *this);
}

void TaskCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The layout doesn't hold the button, so each resize puts it back in the top right corner,
    // above the other children.
    m_actions->move(width() - taskCardActionsHit, 0);
    m_actions->raise();
}

void TaskCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void TaskCard::mouseMoveEvent(QMouseEvent *event)
{
    // Short moves still count as part of a tap. With a start distance of 10, a press at (20, 20)
    // moved to (25, 24) gives 5 + 4 = 9 and waits; (26, 24) gives 10 and starts the drag.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    // Forgotten before the drag starts, so further moves can't start a second one and a later
    // release isn't taken for a tap.
    m_pressAt.reset();
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, hence release().
    drag->setMimeData(dragData().release());
    drag->setPixmap(grab());
    drag->setHotSpot(event->position().toPoint());
    // Returns only when the drag ends, with events handled meanwhile. A redraw may change the
    // card's fields by then, and nothing after this call reads them.
    drag->exec(Qt::MoveAction);
}

void TaskCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before m_pressAt is cleared. A release outside the card opens nothing, so a
    // person can back out of a press.
    const bool tapped = m_pressAt && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressAt.reset();
    QFrame::mouseReleaseEvent(event);
    if (tapped)
        openDetails();
}

void TaskCard::keyPressEvent(QKeyEvent *event)
{
    // These keys stop here even when openDetails declines because the task is saving; other keys
    // go on to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openDetails();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TaskCard::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once rather than waiting for a choice; aboutToShow has filled the menu
    // before it appears.
    m_contextMenu->popup(event->globalPos());
}

} // namespace quorell
