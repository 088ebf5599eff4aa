/*
 * Shows one task in detail, as a sheet, a pane or a page, and follows the view model's changes.
 * The fields carry the task's id, and currentTask() looks the task up in the view model's list;
 * when it is not there, the view switches to an "unavailable" page. The constructor builds the
 * lasting widgets, then redraw() fills them and leaves the action bar and the origin block to
 * their own methods. Edits go through m_changes, while talking, pinning and closing the view go
 * out through callbacks in m_fields. A sheet also fits its scroll height to the content.
 */
#include "ui/tasks/TaskDetailView.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/tasks/ChangeLeadAgentMenu.h"
#include "ui/tasks/DoItForMeButton.h"
#include "ui/tasks/LeadAgentChoices.h"
#include "ui/tasks/SlackTaskMessageView.h"
#include "ui/tasks/TaskOriginRow.h"
#include "ui/tasks/TaskPinActions.h"
#include "ui/tasks/TaskProperties.h"
#include "ui/tasks/TaskRenameDialog.h"
#include "ui/tasks/TaskWriteBackLine.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int detailContentWidth = 680;
constexpr int detailSheetWidth = 480;
constexpr int detailSheetScrollHeight = 520;

// Titles shared by the bar's buttons and the menu's entries. The last three actions have none
// here, as the menu builds them through helpers of their own.
QString detailActionTitle(TaskDetailAction action)
{
    switch (action) {
    case TaskDetailAction::reopen:
        return QStringLiteral("Reopen");
    case TaskDetailAction::openThread:
        return QStringLiteral("Open thread");
    case TaskDetailAction::markDone:
        return QStringLiteral("Mark done");
    case TaskDetailAction::talkItThrough:
        return QStringLiteral("Talk it through");
    case TaskDetailAction::close:
        return QStringLiteral("Close");
    case TaskDetailAction::doItForMe:
    case TaskDetailAction::pinActions:
    case TaskDetailAction::changeLead:
        break;
    }
    return {};
}

// A bar button and the menu entry for the same action get the same object name, so a search by
// name should start from the bar or from the menu.
QString detailActionName(TaskDetailAction action)
{
    switch (action) {
    case TaskDetailAction::reopen:
        return QStringLiteral("task-detail-reopen");
    case TaskDetailAction::openThread:
        return QStringLiteral("task-detail-open-thread");
    case TaskDetailAction::markDone:
        return QStringLiteral("task-detail-mark-done");
    case TaskDetailAction::talkItThrough:
        return QStringLiteral("task-detail-talk");
    case TaskDetailAction::close:
        return QStringLiteral("task-detail-close-task");
    case TaskDetailAction::doItForMe:
    case TaskDetailAction::pinActions:
    case TaskDetailAction::changeLead:
        break;
    }
    return {};
}

// A link opens only for a web address with a host.
bool detailOpensAddress(const QUrl &url)
{
    // Plain http and an https address without a host are both refused. QUrl keeps the scheme in
    // lower case, so capitals in the link make no difference.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

// What depends on the host, such as the title bar, the top margin and the footer, is settled here
// once. m_changes takes the announcer from m_services, so m_services has to be declared before it
// in the class: members are initialised in the order of their declaration.
TaskDetailView::TaskDetailView(Fields fields, TasksViewModel &viewModel, Services services, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
    , m_viewModel(viewModel)
    , m_services(std::move(services))
    , m_changes(viewModel, m_services.announcer)
{
    setObjectName(QStringLiteral("TaskDetailView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *ground = new StoneFill(StoneColor::background, this);
    auto *groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->setSpacing(0);
    outer->addWidget(ground);

    if (m_fields.host == Host::sheet) {
        setFixedWidth(detailSheetWidth);
        auto *titleBar = new StoneFill(StoneColor::selection, ground);
        titleBar->setFixedHeight(44);
        auto *titleLayout = new QHBoxLayout(titleBar);
        auto *heading = new QLabel(titleBar);
        markAsAccessibleHeading(*heading);
        heading->setText(QStringLiteral("Task"));
        heading->setFont(appHeadline(this));
        heading->setAlignment(Qt::AlignCenter);
        titleLayout->addWidget(heading);
        groundLayout->addWidget(titleBar);
        groundLayout->addWidget(new StoneHairline(ground));
    }

    m_scroll = new QScrollArea(ground);
    // A page of controls: Tab goes to them, not to the page.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The content takes the width of the scroll area, and with the horizontal bar off it has to
    // fit that width rather than scroll sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    groundLayout->addWidget(m_scroll, 1);

    m_states = new QStackedWidget;
    m_states->setAutoFillBackground(false);
    m_scroll->setWidget(m_states);
    // A sheet grows with what arrives after it opened (the Slack message).
    if (m_fields.host == Host::sheet)
        m_states->installEventFilter(this);

    m_unavailable = new QWidget;
    m_unavailable->setObjectName(QStringLiteral("task-detail-unavailable"));
    auto *unavailableLayout = new QVBoxLayout(m_unavailable);
    unavailableLayout->setContentsMargins(24, 24, 24, 24);
    auto *unavailableIcon = new QLabel(m_unavailable);
    unavailableIcon->setPixmap(symbolIcon(u"checklist", stoneColor(StoneColor::textTertiary, *this)).pixmap(40, 40));
    unavailableIcon->setAlignment(Qt::AlignCenter);
    QLabel *unavailableTitle = plainTextLabel(QString(), appTitle2Semibold(this), StoneColor::text, m_unavailable);
    unavailableTitle->setText(QStringLiteral("Task unavailable"));
    unavailableTitle->setAlignment(Qt::AlignCenter);
    unavailableLayout->addStretch();
    unavailableLayout->addWidget(unavailableIcon);
    unavailableLayout->addWidget(unavailableTitle);
    unavailableLayout->addStretch();
    // Added first, so this is page 0 and the content is page 1. redraw() picks the content by that
    // index, so a page put between them would be shown in its place.
    m_states->addWidget(m_unavailable);

    // The content column: at most 680 wide, centred in the width there is.
    auto *centring = new QWidget;
    auto *centringLayout = new QHBoxLayout(centring);
    // In a pane the title starts at 32 + 24 = 56, below the 44-high close button that lies over
    // the top corner.
    centringLayout->setContentsMargins(0, m_fields.host == Host::pane ? 32 : 0, 0, 0);
    m_content = new QWidget(centring);
    m_content->setObjectName(QStringLiteral("task-detail-content"));
    m_content->setMaximumWidth(detailContentWidth);
    centringLayout->addStretch();
    // The content takes the width until it reaches its maximum, and the two stretches share what
    // is left. At 1000 wide that is 320, or 160 on each side.
    centringLayout->addWidget(m_content, 100);
    centringLayout->addStretch();
    m_states->addWidget(centring);

    m_sections = new QVBoxLayout(m_content);
    m_sections->setContentsMargins(24, 24, 24, 24);
    m_sections->setSpacing(16);

    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(4);
    // The title exists twice, as text that can be selected and as a button that renames. redraw()
    // gives both the same words and shows one of them, the button for a task from Slack.
    m_title = plainTextLabel(QString(), appTitle2Bold(this), StoneColor::text, m_content);
    m_title->setObjectName(QStringLiteral("task-detail-title"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    markAsAccessibleHeading(*m_title);
    // A long title takes more lines, as the plain title does, never a wider sheet.
    m_titleButton = new PlainTextButton(QString(), PlainTextButtonLook{.wraps = true}, m_content);
    m_titleButton->setObjectName(QStringLiteral("task-detail-rename"));
    m_titleButton->setFont(appTitle2Bold(this));
    m_titleButton->setAccessibleDescription(QStringLiteral("Renames the task"));
    m_titleButton->setCursor(Qt::PointingHandCursor);
    connect(m_titleButton, &QAbstractButton::clicked, this, &TaskDetailView::beginRename);
    m_subtitle = plainTextLabel(QString(), appSubheadline(this), StoneColor::textTertiary, m_content);
    m_subtitle->setObjectName(QStringLiteral("task-detail-subtitle"));
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_titleButton);
    titleBlock->addWidget(m_subtitle);
    m_sections->addLayout(titleBlock);

    m_error = new QWidget(m_content);
    m_error->setObjectName(QStringLiteral("task-detail-error"));
    auto *errorRow = new QHBoxLayout(m_error);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    auto *errorIcon = new QLabel(m_error);
    // The icon is as tall as the text's ascent and aligned to the top, so it stays beside the
    // first line if the error runs to more.
    const int errorSide = QFontMetrics(appFootnote(this)).ascent();
    errorIcon->setPixmap(
        symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::error, *this)).pixmap(errorSide, errorSide));
    m_errorText = plainTextLabel(QString(), appFootnote(this), StoneColor::error, m_error);
    errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
    errorRow->addWidget(m_errorText, 1);
    m_sections->addWidget(m_error);

    // A pane is compact at any width, a page only when its fields say so, and a sheet never.
    const bool compact = m_fields.host == Host::pane || (m_fields.host == Host::page && m_fields.isCompactWidth);
    m_properties = new TaskProperties(m_viewModel, m_changes, compact,
        {.onPin =
                [this](TaskPinPeriod period) {
                    // The task is looked up when the action runs, so the handler gets its present
                    // state. Nothing happens if the task has left the list or no handler was
                    // given; the two callbacks below work the same way.
                    if (const std::optional<TaskItem> task = currentTask(); task && m_fields.onPin)
                        m_fields.onPin(*task, period);
                },
            .onUnpin =
                [this] {
                    if (const std::optional<TaskItem> task = currentTask(); task && m_fields.onUnpin)
                        m_fields.onUnpin(*task);
                },
            .onReview =
                [this](TaskPinReviewAction action) {
                    if (const std::optional<TaskItem> task = currentTask(); task && m_fields.onReview)
                        m_fields.onReview({*task}, action);
                }},
        m_content);
    m_properties->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_properties, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Each request gets a new menu, because the entries depend on the task's state at that
        // moment. popup() returns at once, so the menu lives on the heap and deletes itself when
        // it closes.
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillActionsMenu(*menu);
        menu->popup(m_properties->mapToGlobal(at));
    });
    m_sections->addWidget(m_properties);

    m_actionBar = new QWidget(m_content);
    m_actionBar->setObjectName(QStringLiteral("task-detail-actions"));
    m_actionLayout = new FlowLayout(8, m_actionBar);
    m_actionLayout->setContentsMargins(0, 0, 0, 0);
    m_sections->addWidget(m_actionBar);

    m_origin = new QWidget(m_content);
    auto *originColumn = new QVBoxLayout(m_origin);
    originColumn->setContentsMargins(0, 0, 0, 0);
    originColumn->setSpacing(8);
    m_anothersThread = plainTextLabel(QString(), appSubheadline(this), StoneColor::textTertiary, m_origin);
    m_anothersThread->setObjectName(QStringLiteral("task-detail-anothers-thread"));
    m_anothersThread->setText(QStringLiteral("In another member’s thread"));
    m_thread = new TaskOriginRow(QStringLiteral("bubble.left.and.bubble.right"), m_origin);
    m_thread->setObjectName(QStringLiteral("task-detail-thread"));
    connect(m_thread, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<TaskItem> task = currentTask(); task && m_fields.onTalk)
            m_fields.onTalk(*task);
    });
    m_source = new TaskOriginRow(QStringLiteral("link"), m_origin);
    m_source->setObjectName(QStringLiteral("task-detail-source"));
    connect(m_source, &QAbstractButton::clicked, this, [this] {
        // The link is read and checked again on the click, as the task may have changed since the
        // row was last drawn.
        const std::optional<TaskItem> task = currentTask();
        const std::optional<TaskSourceLink> link = task ? task->payload.sourceLink() : std::nullopt;
        if (link && detailOpensAddress(link->url))
            openInSystemBrowser(link->url);
    });
    // Starts on an empty task; redrawOrigin() gives it the real one.
    m_writeBack = new TaskWriteBackLine(TaskItem{}, m_origin);
    originColumn->addWidget(m_anothersThread);
    originColumn->addWidget(m_thread);
    originColumn->addWidget(m_source);
    originColumn->addWidget(m_writeBack);
    m_sections->addWidget(m_origin);
    // Has to stay the last item, since redraw() places the Slack message just before it.
    m_sections->addStretch();

    if (m_fields.host == Host::sheet) {
        groundLayout->addWidget(new StoneHairline(ground));
        auto *footer = new StoneFill(StoneColor::selection, ground);
        auto *footerRow = new QHBoxLayout(footer);
        footerRow->setContentsMargins(12, 12, 12, 12);
        footerRow->addStretch();
        auto *done = new SecondaryButton(QStringLiteral("Done"), 6, footer);
        done->setObjectName(QStringLiteral("task-detail-done"));
        done->setFont(appSubheadline(this));
        // Return presses Done. The action buttons give up auto-default in makeActionControl() so
        // that they do not take the key from it.
        done->setDefault(true);
        connect(done, &QPushButton::clicked, this, [this] {
            if (m_fields.dismiss)
                m_fields.dismiss();
        });
        footerRow->addWidget(done);
        groundLayout->addWidget(footer);
    } else if (m_fields.host == Host::pane) {
        auto *close = new PlainSymbolButton(QStringLiteral("xmark"), 17, StoneColor::textTertiary,
            QStringLiteral("Close details"), this);
        close->setObjectName(QStringLiteral("task-detail-close"));
        close->setFixedSize(44, 44);
        connect(close, &QToolButton::clicked, this, [this] {
            if (m_fields.onClose)
                m_fields.onClose();
        });
        // Overlays the top trailing corner, above the scroll view.
        m_closeButton = close;
    }

    // Changes of these two fields are passed over; any other, such as an error or a save starting,
    // leads to a full redraw.
    connect(&m_viewModel, &TasksViewModel::changed, this, [this](TasksViewModel::Field field) {
        using enum TasksViewModel::Field;
        if (field != dueSheetTaskId && field != labelFilter)
            redraw();
    });
    redraw();
}

TaskDetailView::~TaskDetailView() = default;

bool TaskDetailView::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request reaches the stack when something inside it changes its size hint. The event
    // is only observed here and still goes on to the stack, which needs it for its own layout.
    if (watched == m_states && event->type() == QEvent::LayoutRequest)
        fitSheetHeight();
    return QWidget::eventFilter(watched, event);
}

void TaskDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The close button is in no layout, so it is placed by hand at each resize: in a view 400 wide
    // it goes to x = 400 - 44 = 356. Only a pane has one, hence the check.
    if (m_closeButton) {
        m_closeButton->move(width() - m_closeButton->width(), 0);
        m_closeButton->raise();
    }
}

// Returns a copy, so a caller can go on using the task even if its action changes the list. An
// empty result means that no task in the list has the id.
std::optional<TaskItem> TaskDetailView::currentTask() const
{
    for (const TaskItem &task : m_viewModel.tasks()) {
        if (task.id == m_fields.taskId)
            return task;
    }
    return std::nullopt;
}

TaskLead TaskDetailView::leadOf(const TaskItem &task) const
{
    // Without a lead function the task gets a default TaskLead, so callers need no check.
    return m_fields.lead ? m_fields.lead(task) : TaskLead{};
}

// Gathers what decides which actions are offered. The bar and the menu both go through it, so they
// choose from the same state. An unset threadIsAnothers counts as false.
TaskDetailState TaskDetailView::stateOf(const TaskItem &task, const TaskLead &lead) const
{
    return {.isDone = task.isDone(),
        .handoff = m_viewModel.handoff(task),
        .threadIsAnothers = task.threadIsAnothers.value_or(false),
        .hasLead = lead.hasLead};
}

// Runs at construction and again on changes of the view model, so it has to bear repeating: it
// mostly sets texts and visibility on widgets that exist, and creates new ones only for changed
// actions or a first Slack message.
void TaskDetailView::redraw()
{
    const std::optional<TaskItem> found = currentTask();
    if (!found) {
        // The content page keeps its old texts behind this one and is filled again if the task
        // returns to the list. The sheet is refitted because the two pages differ in height.
        m_states->setCurrentWidget(m_unavailable);
        fitSheetHeight();
        return;
    }
    m_states->setCurrentIndex(1);
    const TaskItem &task = *found;
    const TaskLead lead = leadOf(task);
    const TaskDetailState state = stateOf(task, lead);

    const QString title = taskDisplayTitle(task);
    const bool fromSlack = task.payload.source == QStringLiteral("slack");
    m_title->setText(title);
    m_title->setVisible(!fromSlack);
    m_titleButton->setText(title);
    m_titleButton->setVisible(fromSlack);

    // Without a handoff there are no words for it, and the subtitle is told so by an empty
    // optional rather than an empty string.
    const std::optional<QString> handoffWords =
        state.handoff ? std::optional<QString>(taskHandoffWords(*state.handoff, task.handoffAgentName)) : std::nullopt;
    const QString subtitle = taskDetailSubtitle(task, m_fields.wyrleName, handoffWords, lead.words);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());

    const std::optional<QString> &error = m_viewModel.errorMessage();
    m_errorText->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());

    m_properties->setTask(task, m_viewModel.pinClassification(task));
    redrawActionBar(task, state, lead);
    redrawOrigin(task);

    // The Slack view is made the first time it is needed and then kept, so later redraws only show
    // or hide it. On that first time the column has six items, so it goes in at index 5, between
    // the origin block and the closing stretch.
    if (fromSlack && !m_slack) {
        m_slack = new SlackTaskMessageView(task.id, m_services.slackMessage, m_content);
        m_sections->insertWidget(m_sections->count() - 1, m_slack);
    } else if (m_slack) {
        m_slack->setVisible(fromSlack);
    }

    // While the task saves, its content takes no input, so the bar cannot start a second change.
    // The sheet's Done and the pane's close button are outside m_content and keep working.
    m_content->setEnabled(!m_viewModel.savingTaskIds().contains(task.id));
    fitSheetHeight();
}

void TaskDetailView::redrawActionBar(const TaskItem &task, const TaskDetailState &state, const TaskLead &lead)
{
    const QList<TaskDetailAction> actions = taskDetailBarActions(state);
    // The same actions for the same task keep their controls, so keyboard focus in the bar
    // survives a redraw. Only the lead is passed on, as it can change without changing the
    // actions.
    if (actions == m_shownActions && task.id == m_actionsTaskId) {
        for (DoItForMeButton *button : m_actionBar->findChildren<DoItForMeButton *>())
            button->setLead(lead);
        for (ChangeLeadAgentMenu *menu : m_actionBar->findChildren<ChangeLeadAgentMenu *>())
            menu->setLead(lead);
        return;
    }
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget is hidden at once, because deleteLater() waits for the event loop; that wait lets
    // a button whose click led here outlive its own signal.
    while (QLayoutItem *item = m_actionLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const TaskDetailAction action : actions)
        m_actionLayout->addWidget(makeActionControl(action, task, lead));
    // Kept for the comparison at the next redraw. The id counts as well as the actions, because
    // the controls were made for this one task.
    m_shownActions = actions;
    m_actionsTaskId = task.id;
}

QWidget *TaskDetailView::makeActionControl(TaskDetailAction action, const TaskItem &task, const TaskLead &lead)
{
    if (action == TaskDetailAction::doItForMe)
        return new DoItForMeButton(task, lead, m_actionBar);
    if (action == TaskDetailAction::changeLead)
        return new ChangeLeadAgentMenu(lead, m_actionBar);
    const QString title = detailActionTitle(action);
    // The casts give both branches of the choice one type, as the two button classes differ.
    QPushButton *button = action == TaskDetailAction::markDone
        ? static_cast<QPushButton *>(new PrimaryButton(title, 8, m_actionBar))
        : static_cast<QPushButton *>(new SecondaryButton(title, 8, m_actionBar));
    button->setObjectName(detailActionName(action));
    button->setAutoDefault(false);
    // Captures the action and not the task, which runAction() looks up at the click. A kept button
    // therefore acts on the task's latest state.
    connect(button, &QPushButton::clicked, this, [this, action] { runAction(action); });
    return button;
}

// Carries out a plain action from a bar button or a menu entry. Opening the thread and talking it
// through share one callback, and the three actions at the end do nothing here.
void TaskDetailView::runAction(TaskDetailAction action)
{
    const std::optional<TaskItem> task = currentTask();
    if (!task)
        return;
    switch (action) {
    case TaskDetailAction::reopen:
        m_changes.reopen(*task);
        break;
    case TaskDetailAction::markDone:
        m_changes.markDone(*task);
        break;
    case TaskDetailAction::close:
        m_changes.closeTask(*task);
        break;
    case TaskDetailAction::openThread:
    case TaskDetailAction::talkItThrough:
        if (m_fields.onTalk)
            m_fields.onTalk(*task);
        break;
    case TaskDetailAction::doItForMe:
    case TaskDetailAction::pinActions:
    case TaskDetailAction::changeLead:
        break;
    }
}

// Fills the menu from the task's state at the time of the call. It is emptied first, so filling
// the same menu twice does not double its entries.
void TaskDetailView::fillActionsMenu(QMenu &menu)
{
    menu.clear();
    const std::optional<TaskItem> found = currentTask();
    if (!found)
        return;
    const TaskItem task = *found;
    const TaskLead lead = leadOf(task);
    for (const TaskDetailAction action : taskDetailMenuActions(stateOf(task, lead))) {
        switch (action) {
        case TaskDetailAction::doItForMe:
            addDoItForMeMenu(menu, lead);
            break;
        case TaskDetailAction::changeLead:
            addChangeLeadAgentMenu(menu, lead);
            break;
        case TaskDetailAction::pinActions: {
            // These callbacks are handed to the menu's helper, so each one checks that the view
            // still exists. They act on the task as it was when the menu was filled, unlike the
            // plain entries, which look it up again.
            QPointer<TaskDetailView> self(this);
            addTaskPinActions(menu,
                {.task = task,
                    .pinClassification = m_viewModel.pinClassification(task),
                    .onPin =
                        [self, task](TaskPinPeriod period) {
                            if (self && self->m_fields.onPin)
                                self->m_fields.onPin(task, period);
                        },
                    .onUnpin =
                        [self, task] {
                            if (self && self->m_fields.onUnpin)
                                self->m_fields.onUnpin(task);
                        },
                    .onReview =
                        [self, task](TaskPinReviewAction review) {
                            if (self && self->m_fields.onReview)
                                self->m_fields.onReview({task}, review);
                        }});
            break;
        }
        case TaskDetailAction::reopen:
        case TaskDetailAction::openThread:
        case TaskDetailAction::markDone:
        case TaskDetailAction::talkItThrough:
        case TaskDetailAction::close: {
            QAction *entry = menu.addAction(detailActionTitle(action));
            entry->setObjectName(detailActionName(action));
            connect(entry, &QAction::triggered, this, [this, action] { runAction(action); });
            break;
        }
        }
    }
}

// Opens the rename dialog on the title as displayed. m_newTitle starts with that text and follows
// what is typed.
void TaskDetailView::beginRename()
{
    const std::optional<TaskItem> task = currentTask();
    if (!task)
        return;
    m_newTitle = taskDisplayTitle(*task);
    // The dialog's callback holds its own copies of the changes and the task, so it does not reach
    // into the view. The rename is applied to the task as it was when the dialog opened.
    const TaskDetailChanges changes = m_changes;
    auto *dialog = new TaskRenameDialog(
        m_newTitle,
        [changes, task = *task](const QString &typed) {
            // Typed text for which renamedTaskTitle() gives no title renames nothing.
            if (const std::optional<QString> title = renamedTaskTitle(typed))
                changes.rename(task, *title);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(&dialog->field(), &QLineEdit::textChanged, this, [this](const QString &text) { m_newTitle = text; });
    // open() returns at once and leaves the dialog up, so it is on the heap and deletes itself
    // when closed.
    dialog->open();
}

void TaskDetailView::redrawOrigin(const TaskItem &task)
{
    const bool anothers = task.threadIsAnothers.value_or(false);
    // The notice takes the place of the thread's row: another member's thread is mentioned but
    // cannot be opened from here.
    m_anothersThread->setVisible(anothers);
    m_thread->setVisible(!anothers && task.threadId.has_value());
    m_thread->setOrigin(QStringLiteral("From the thread: "),
        task.threadTitle.value_or(QStringLiteral("an untitled thread")));
    const std::optional<TaskSourceLink> link = task.payload.sourceLink();
    m_source->setVisible(link.has_value());
    // A link that cannot be opened still shows where the task came from, but its row is disabled.
    m_source->setEnabled(link && detailOpensAddress(link->url));
    // Without a mention text the app's name stands in for it, so an app called "Slack" gives "From
    // Slack: " followed by "Slack".
    if (link)
        m_source->setOrigin(QStringLiteral("From ") + link->appName + QStringLiteral(": "),
            task.mentionOriginText().value_or(link->appName));
    m_writeBack->setTask(task);
    m_writeBack->setVisible(link.has_value() && task.writeBackText().has_value());
    // With neither a thread nor a link the whole block goes, so it leaves no gap in the column.
    m_origin->setVisible(task.threadId.has_value() || link.has_value());
}

void TaskDetailView::fitSheetHeight()
{
    if (m_fields.host != Host::sheet)
        return;
    // The page on show is measured rather than the stack, whose size hint covers the larger of its
    // pages.
    QWidget *shown = m_states->currentWidget();
    const int width = detailSheetWidth;
    // Wrapped text gets taller as it gets narrower, so a page that can tell its height for the
    // sheet's width is asked for that instead of its general hint.
    const int fitted = shown->hasHeightForWidth() ? shown->heightForWidth(width) : shown->sizeHint().height();
    // The scroll area never squeezes the stack below its least height, so
    // fitting the page alone would leave a sliver to scroll.
    const int height = std::max(fitted, m_states->minimumSizeHint().height());
    // Holds the height between 120 and 520: a page of 60 gets 120, one of 300 gets 300, and one of
    // 900 gets 520 and scrolls.
    m_scroll->setFixedHeight(qBound(120, height, detailSheetScrollHeight));
}

} // namespace quorell
