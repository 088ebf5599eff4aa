/*
 * Draws one task from a single Fields value and turns clicks, keys, menu entries and accessible
 * actions into the callbacks that value carries. The constructor builds every child once; after
 * that setFields swaps the value and redraw derives texts, marks, buttons and enabled state from
 * it, ending in relayOut for margins and height. The button handlers read m_fields when they fire,
 * so new fields need no new connections. Hovering is the one piece of display state the row keeps
 * outside its fields.
 */
#include "ui/tasks/TaskRow.h"

#include "base/time/Clock.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/StatusRing.h"
#include "ui/tasks/TaskContextLine.h"
#include "ui/tasks/TaskItemAccessible.h"
#include "ui/tasks/TaskLabelsView.h"
#include "ui/tasks/TaskMenuActions.h"
#include "viewmodels/tasks/TaskCardTexts.h"
#include "viewmodels/tasks/TaskDetailActions.h"
#include "viewmodels/tasks/TaskMenuItems.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// As wide as the tick button, and fixed, so titles start at the same place whichever mark is
// shown, or none.
constexpr int taskRowMarkColumn = 30;
constexpr int taskRowSideInset = 8;

TaskContext taskRowContext(const TaskRow::Fields &fields)
{
    return {.task = fields.task,
        .wyrleName = fields.wyrleName,
        .reference = fields.reference,
        .handoff = fields.handoff,
        .handoffWords = fields.handoffWords,
        .pinPeriod = taskCardPinPeriod(fields.pinClassification),
        .leadWords = fields.lead.words,
        .showsStage = true,
        .showsThread = fields.showsThread};
}

const QString taskRowDetailsAction = QStringLiteral("Details");

// Any status other than these two gets the empty circle, so an unfamiliar one looks like an open
// task.
QString taskTickSymbol(const TaskItem &task)
{
    if (task.status == QStringLiteral("done"))
        return QStringLiteral("checkmark.circle.fill");
    if (task.status == QStringLiteral("closed"))
        return QStringLiteral("xmark.circle");
    return QStringLiteral("circle");
}

} // namespace

// The clock is made from the member m_time, not from the parameter, which has been moved from by
// then. This relies on m_time being declared before m_clock.
TaskRow::TaskRow(Fields fields, TaskTimeSource time, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
    , m_time(std::move(time))
    , m_clock(m_time.asClock())
{
    // One container element named by the title; its children stay reachable.
    installTaskItemAccessible<TaskItemAccessible<TaskRow>, TaskRow>();
    // Lets the row take focus by Tab and by click; without it keyPressEvent would not get Return.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(taskRowSideInset, 0, taskRowSideInset, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content);

    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *mark = new QWidget(m_content);
    mark->setFixedWidth(taskRowMarkColumn);
    auto *markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->setSpacing(0);
    m_tick = new QToolButton(mark);
    m_tick->setAutoRaise(true);
    m_tick->setFixedSize(30, 28);
    m_tick->setIconSize(QSize(20, 20));
    m_tick->setCursor(Qt::PointingHandCursor);
    // The wish is the opposite of the task's state at the time of the click: a task that is done
    // sends false, an open one true.
    connect(m_tick, &QToolButton::clicked, this, [this] {
        if (m_fields.onTick)
            m_fields.onTick(!m_fields.task.isDone());
    });
    // Tick, waiting mark and ring share this column; redraw shows at most one of them.
    m_waiting = new WaitingMark(mark);
    m_ring = new StatusRing(*m_clock, mark);
    m_ring->setAccessibleName(QString());
    markLayout->addWidget(m_tick, 0, Qt::AlignLeft | Qt::AlignVCenter);
    markLayout->addWidget(m_waiting, 0, Qt::AlignLeft | Qt::AlignVCenter);
    markLayout->addWidget(m_ring, 0, Qt::AlignLeft | Qt::AlignVCenter);
    markLayout->addStretch();
    row->addWidget(mark);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(1);
    m_title = new QLabel(m_content);
    m_title->setObjectName(QStringLiteral("task-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_context = new TaskContextLine(taskRowContext(m_fields), m_time, m_content);
    // Margins and height depend on whether the context line is empty, so they are worked out again
    // when that changes, without a full redraw.
    connect(m_context, &TaskContextLine::emptinessChanged, this, [this] { relayOut(); });
    m_labels = new TaskLabelsView(
        [this](const QString &label) {
            if (m_fields.onLabel)
                m_fields.onLabel(label);
        },
        m_content);
    text->addWidget(m_title);
    text->addWidget(m_context);
    text->addWidget(m_labels);
    row->addLayout(text, 1);
    row->addSpacing(8);

    m_openThread = new SecondaryButton(QStringLiteral("Open thread"), 8, m_content);
    m_openThread->setFont(appSubheadline(this));
    connect(m_openThread, &QPushButton::clicked, this, [this] { call(m_fields.onTalk); });
    m_markDone = new PrimaryButton(QStringLiteral("Mark done"), 8, m_content);
    m_markDone->setFont(appSubheadline(this));
    connect(m_markDone, &QPushButton::clicked, this, [this] {
        if (m_fields.onTick)
            m_fields.onTick(true);
    });
    row->addWidget(m_openThread, 0, Qt::AlignVCenter);
    row->addWidget(m_markDone, 0, Qt::AlignVCenter);

    // Needs every child above to exist, as it writes to all of them.
    redraw();
}

// Defined here because the header only forward-declares Clock, and the unique_ptr needs the
// complete type to delete it.
TaskRow::~TaskRow() = default;

void TaskRow::setFields(Fields fields)
{
    // The exchange stores the new fields and yields the old ones, so the two flags can be
    // compared. paintEvent reads isJustAdded, and only a change of it calls for repainting the
    // row's own background: going from true to false wipes the tint.
    const bool marked = std::exchange(m_fields, std::move(fields)).isJustAdded;
    redraw();
    if (marked != m_fields.isJustAdded)
        update();
}

bool TaskRow::hasContext() const
{
    return !m_context->segments().isEmpty() || !taskLabelsOf(m_fields.task).isEmpty();
}

TaskMenuActions TaskRow::menuActions() const
{
    // Copied so that the lambdas below own their callback: a menu left open keeps working with it
    // even when setFields replaces m_fields meanwhile.
    const auto onTick = m_fields.onTick;
    // A row has no columns to move between, so the targets are empty and onMove is a callable that
    // does nothing.
    return {.task = m_fields.task,
        .handoff = m_fields.handoff,
        .pinClassification = m_fields.pinClassification,
        .moveTargets = {},
        .onMove = [](BoardColumn) {},
        .showsDoItForMe = true,
        .onDetails = m_fields.onDetails,
        .onPin = m_fields.onPin,
        .onUnpin = m_fields.onUnpin,
        .onReview = m_fields.onReview,
        .lead = m_fields.lead,
        .onMarkDone =
            [onTick] {
                if (onTick)
                    onTick(true);
            },
        .onTalk = m_fields.onTalk,
        .onClose = m_fields.onClose,
        .onReopen =
            [onTick] {
                if (onTick)
                    onTick(false);
            }};
}

QStringList TaskRow::accessibleActionNames() const
{
    return QStringList{taskRowDetailsAction} + taskItemTitles(taskPinItems(pinActions()));
}

void TaskRow::doAccessibleAction(const QString &name)
{
    // Pin names are looked up in a list built afresh from the current fields, by the same call
    // that accessibleActionNames uses, so the offered names and the matched ones come from one
    // source.
    if (name == taskRowDetailsAction)
        call(m_fields.onDetails);
    else
        runTaskItem(taskPinItems(pinActions()), name);
}

TaskPinActions TaskRow::pinActions() const
{
    return {.task = m_fields.task,
        .pinClassification = m_fields.pinClassification,
        .onPin = m_fields.onPin,
        .onUnpin = m_fields.onUnpin,
        .onReview = m_fields.onReview};
}

void TaskRow::redraw()
{
    const TaskItem &task = m_fields.task;
    setObjectName(QStringLiteral("task-row:") + task.id);
    const QString title = taskDisplayTitle(task);
    setAccessibleName(title);

    using enum TaskHandoff;
    const std::optional<TaskHandoff> handoff = m_fields.handoff;
    // The hand-off picks the mark and the button: needsOK gives the waiting mark and "Open
    // thread", finished the waiting mark and "Mark done", paused a ring that stands still, and no
    // hand-off the tick. An empty optional compares unequal to every value, so the direct
    // comparisons below are false without a hand-off.
    const bool waits = handoff && (*handoff == needsOK || *handoff == needsAnswer || *handoff == finished);
    const bool works = handoff && (*handoff == working || *handoff == paused);
    m_tick->setVisible(!handoff);
    m_waiting->setVisible(waits);
    m_ring->setVisible(works);
    m_ring->setTurning(handoff == working);
    m_tick->setObjectName(QStringLiteral("task-tick:") + task.id);
    m_tick->setIcon(symbolIcon(taskTickSymbol(task),
        stoneColor(task.isDone() ? StoneColor::textTertiary : StoneColor::textSecondary, *this)));
    // The label says what the tick does: a closed task reopens too.
    m_tick->setAccessibleName(task.isDone() ? QStringLiteral("Reopen") : QStringLiteral("Mark done"));
    m_tick->setAccessibleDescription(title);
    m_tick->setToolTip(m_tick->accessibleName());

    QFont titleFont = appBody(this);
    // Only the status "done" is struck through, while the paler ink follows isDone().
    titleFont.setStrikeOut(task.status == QStringLiteral("done"));
    m_title->setFont(titleFont);
    m_title->setText(title);
    m_title->setAccessibleName(QStringLiteral("Details for ") + title);
    inkWithStone(*m_title, task.isDone() ? StoneColor::textTertiary : StoneColor::text);

    m_context->setContext(taskRowContext(m_fields));
    m_labels->setLabels(taskLabelsOf(task));

    m_openThread->setObjectName(QStringLiteral("task-talk:") + task.id);
    m_openThread->setVisible(handoff == needsOK || handoff == needsAnswer);
    m_markDone->setObjectName(QStringLiteral("task-mark-done:") + task.id);
    m_markDone->setVisible(handoff == finished);

    // Disables the tick, the labels and the buttons, but not the row, which still gets clicks and
    // keys. That is why the mouse and key handlers test isSaving themselves.
    m_content->setEnabled(!m_fields.isSaving);
    // Has to follow setContext and setLabels, since it measures what they hold.
    relayOut();
}

void TaskRow::relayOut()
{
    const bool context = hasContext();
    m_context->setVisible(!m_context->segments().isEmpty());
    m_labels->setVisible(!taskLabelsOf(m_fields.task).isEmpty());
    // With context the row stands at least 40 high with 2 above and below; without it, 28, the
    // height of the tick button.
    layout()->setContentsMargins(taskRowSideInset, context ? 2 : 0, taskRowSideInset, context ? 2 : 0);
    setMinimumHeight(context ? 40 : 28);
}

void TaskRow::paintEvent(QPaintEvent *)
{
    if (!m_hovering && !m_fields.isJustAdded)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Children paint over their parent, so the tint lies behind the texts and buttons.
    painter.fillPath(roundedShape(rect(), 8), stoneColor(StoneColor::selection, *this));
}

void TaskRow::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void TaskRow::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void TaskRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Requiring the release inside the row lets the user cancel a click by dragging off it.
    if (event->button() == Qt::LeftButton && !m_fields.isSaving && rect().contains(event->position().toPoint()))
        call(m_fields.onDetails);
    QWidget::mouseReleaseEvent(event);
}

void TaskRow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_fields.isSaving) {
        call(m_fields.onDetails);
        // Returning without the base handler keeps the event accepted; other keys go on to
        // QWidget, which passes them up to the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void TaskRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Built for each opening, so its entries fit the current fields. popup() returns at once, so
    // the menu lives on the heap and deletes itself on closing.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillTaskMenu(*menu, menuActions());
    menu->popup(event->globalPos());
}

void TaskRow::call(const std::function<void()> &callback)
{
    // Callbacks in Fields are empty by default; an unset one makes the action do nothing.
    if (callback)
        callback();
}

} // namespace quorell
