/*
 * Builds the page in the constructor, then shows, hides and refills its parts as the model reports
 * changed fields. Two of those fields open dialogs, a change of roles redraws the threads, and the
 * rest go through refresh(). Clicks travel the other way, to the owner's callbacks, the model or
 * the draft submission. The composer and the suggestion buttons share that one submission, whose
 * own signal updates the ask area. The composer must get new inputs before the threads are shown,
 * because showThreads() reads the roles back from it.
 */
#include "ui/workspace/WyrleOverviewView.h"

#include "base/time/Clock.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/focus/FocusHandover.h"
#include "ui/shell/DeleteThreadConfirmation.h"
#include "ui/thread/NewThreadComposerView.h"
#include "ui/workspace/AutomationDetailSheet.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"
#include "ui/workspace/OverviewRow.h"
#include "ui/workspace/OverviewThreadSection.h"
#include "ui/workspace/WyrleOverviewAwaySection.h"
#include "viewmodels/workspace/LastHerePhrase.h"
#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include <QtCore/QTimeZone>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// The content column's widest reach, its paddings aside.
constexpr int overviewColumnWidth = 980;

const QStringList overviewSuggestions{QStringLiteral("Plan my week with me"),
    QStringLiteral("Draft a reply to an email"), QStringLiteral("Explain something I'm reading")};

// A failure line: the text in the error colour beside "Try again".
QWidget *overviewFailureRow(const QString &text, std::function<void()> retry, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *label = plainTextLabel(text, appFootnote(row), StoneColor::error, row);
    label->setWordWrap(false);
    layout->addWidget(label);
    auto *button = new SecondaryButton(QStringLiteral("Try again"), 6, row);
    // An empty retry is allowed: the button is still there, and a click does nothing.
    QObject::connect(button, &QAbstractButton::clicked, row, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    layout->addWidget(button);
    layout->addStretch(1);
    return row;
}

// A heading over what the owner adds to the section's layout.
QWidget *overviewSection(const QString &heading, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(overviewSectionHeading(heading, section));
    return section;
}

} // namespace

// Members are initialised in the order the class declares them, and two of them depend on it.
// m_clock is read from services.model before that struct is moved into the model, and
// m_showingRelay dereferences m_model, so it has to stay declared after it.
WyrleOverviewView::WyrleOverviewView(Services services, WyrleOverviewModel::Inputs inputs, Callbacks callbacks,
    QWidget *lead, QWidget *parent)
    : QWidget(parent)
    , m_clock(services.model.clock)
    , m_proposalTitle(std::move(services.proposalTitle))
    , m_makeAutomationDetail(std::move(services.makeAutomationDetail))
    , m_callbacks(std::move(callbacks))
    , m_model(new WyrleOverviewModel(std::move(services.model), std::move(inputs), this))
    , m_submission(new DraftThreadSubmission(std::move(services.submission), this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("WyrleOverviewView"));
    // composerInputs() reads m_model and m_participantUserIds, both ready by now. The composer
    // works on the same submission object that the suggestion buttons write to.
    m_composer = new NewThreadComposer(
        std::move(services.composer), *m_submission, composerInputs(),
        [this](const QSet<QString> &ids) {
            // m_composer is still null if this runs while the composer is being constructed. The
            // ids are stored before the check, so the next composerInputs() has them either way.
            m_participantUserIds = ids;
            if (m_composer)
                m_composer->setInputs(composerInputs());
        },
        [this]() -> std::function<void(const Thread &)> {
            if (m_callbacks.onAsk)
                return m_callbacks.onAsk();
            // Without onAsk the composer still gets a function it can call, one that ignores the
            // thread.
            return [](const Thread &) {};
        },
        this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Tab goes from row to row; the page's scroll is no stop of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    // An empty optional compares unequal to regular, so an unknown size class takes the compact
    // branch along with the compact one.
    const bool compact = services.horizontalSizeClass != PlatformCapabilities::SizeClass::regular;
    const int sidePadding = compact ? 16 : 48;
    auto *column = new QWidget(content);
    // The paddings are added on top so that the content itself can reach 980: the limit is 980 + 2
    // * 48 = 1076 in a regular layout and 980 + 2 * 16 = 1012 in a compact one.
    column->setMaximumWidth(overviewColumnWidth + 2 * sidePadding);
    centring->addWidget(column, 1);
    m_columnLayout = new QVBoxLayout(column);
    m_columnLayout->setContentsMargins(sidePadding, 24, sidePadding, 24);
    m_columnLayout->setSpacing(24);
    if (services.makeAskLine) {
        if (QWidget *askLine = services.makeAskLine(column))
            m_columnLayout->addWidget(askLine);
    }
    if (lead) {
        lead->setParent(column);
        m_columnLayout->addWidget(lead);
    }
    m_lastHere = plainTextLabel({}, appSubheadline(column), StoneColor::textTertiary, column);
    m_lastHere->setObjectName(QStringLiteral("overview-last-here"));
    m_columnLayout->addWidget(m_lastHere);
    buildBody(*column, compact);
    m_columnLayout->addStretch(1);
    m_scroll->setWidget(content);
    root->addWidget(m_scroll, 1);

    m_askArea = new QWidget(this);
    auto *ask = new QVBoxLayout(m_askArea);
    ask->setContentsMargins(0, 0, 0, 0);
    ask->setSpacing(0);
    m_starting = new QWidget(m_askArea);
    auto *starting = new QHBoxLayout(m_starting);
    starting->setContentsMargins(0, 8, 0, 0);
    starting->setSpacing(8);
    starting->addStretch(1);
    starting->addWidget(new SmallSpinner(m_starting));
    starting->addWidget(plainTextLabel(QStringLiteral("Starting a thread…"), appFootnote(m_starting),
        StoneColor::textTertiary, m_starting));
    starting->addStretch(1);
    ask->addWidget(m_starting);
    m_composerView = new NewThreadComposerView(*m_composer, std::move(services.editor), false, m_askArea);
    ask->addWidget(m_composerView);
    root->addWidget(m_askArea);

    // The delete and detail fields only drive dialogs, so they return before any part of the page
    // is redrawn.
    connect(m_model, &WyrleOverviewModel::changed, this, [this](WyrleOverviewModel::Field field) {
        if (field == WyrleOverviewModel::Field::threadToDelete)
            return presentDelete();
        if (field == WyrleOverviewModel::Field::detailTaskId)
            return presentAutomationDetail();
        if (field == WyrleOverviewModel::Field::roles) {
            // The composer comes first: showThreads() takes the roles and their loading state from
            // m_composer->inputs() to choose between the two lines for a wyrle without threads. In
            // the other order it would choose by the old roles.
            m_composer->setInputs(composerInputs());
            return showThreads();
        }
        if (field == WyrleOverviewModel::Field::inputs)
            m_composer->setInputs(composerInputs());
        refresh(field);
    });
    connect(m_model, &WyrleOverviewModel::openThreadRequested, this, [this](const Thread &thread) {
        if (m_callbacks.onOpenThread)
            m_callbacks.onOpenThread(thread);
    });
    connect(m_model, &WyrleOverviewModel::openAutomationsRequested, this, [this] {
        if (m_callbacks.onOpenAutomations)
            m_callbacks.onOpenAutomations();
    });
    connect(m_submission, &DraftThreadSubmission::changed, this, [this] { refreshAskArea(); });
    // The first showing is made by hand, since the changed handler has not run for it. The inputs
    // field falls to the default branch of refresh(), which fills the threads, the away section
    // and the tasks. It has to come last, as it touches the composer and the ask area made above.
    refresh(WyrleOverviewModel::Field::inputs);
    refreshAskArea();
}

// Joins the model's current inputs with the participant ids the view holds. The result is a
// snapshot, so it must be handed to the composer again whenever one of those sources changes.
NewThreadComposer::Inputs WyrleOverviewView::composerInputs() const
{
    const WyrleOverviewModel::Inputs &inputs = m_model->inputs();
    return {
        .wyrle = inputs.wyrle,
        .roles = inputs.roles,
        .isLoadingRoles = inputs.isLoadingRoles,
        .participantUserIds = m_participantUserIds,
        .createEntryPoint = AnalyticsEntryPoint::overviewCard,
    };
}

void WyrleOverviewView::setInputs(WyrleOverviewModel::Inputs inputs)
{
    // No widget is touched here: the page is redrawn in the handler of the model's changed signal,
    // which also passes the new inputs on to the composer.
    m_model->setInputs(std::move(inputs));
}

void WyrleOverviewView::setSearchFieldActive(bool active)
{
    // Hidden, not destroyed: the draft stays for when the search ends.
    m_composerView->setVisible(!active);
}

// Needs m_scroll, m_columnLayout, m_callbacks, m_model and m_submission to be set already. It only
// makes the parts; which of them are visible is settled later by showThreads(), showAwaySection()
// and showTasks().
void WyrleOverviewView::buildBody(QWidget &column, bool compact)
{
    auto *body = new QWidget(&column);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(48);
    auto *left = new QVBoxLayout;
    left->setSpacing(24);
    bodyLayout->addLayout(left, 1);

    m_stillOpen = new OverviewThreadSection(m_clock, QStringLiteral("Still open"), *m_scroll, body);
    connectSection(*m_stillOpen);
    left->addWidget(m_stillOpen);
    m_noMatch = plainTextLabel(QStringLiteral("No threads match."), appFootnote(body), StoneColor::textTertiary, body);
    left->addWidget(m_noMatch);

    m_earlier = new OverviewThreadSection(m_clock, QStringLiteral("Earlier"), *m_scroll, body);
    connectSection(*m_earlier);
    // The failure line and the spinner are placed inside the Earlier section, so they can be seen
    // only while that section is visible. showThreads() therefore shows the section in those two
    // states even though it has no rows.
    m_threadsFailed = overviewFailureRow(QStringLiteral("Couldn't load threads."), m_callbacks.onRetryThreads, body);
    m_earlier->addBelowRows(*m_threadsFailed);
    auto *spinner = new SmallSpinner(body);
    spinner->setAccessibleName(QStringLiteral("Loading threads"));
    m_threadsLoading = spinner;
    m_earlier->addBelowRows(*m_threadsLoading);
    left->addWidget(m_earlier);

    m_askBox = new QWidget(body);
    auto *ask = new QVBoxLayout(m_askBox);
    ask->setContentsMargins(0, 24, 0, 24);
    ask->setSpacing(12);
    QLabel *headline =
        plainTextLabel(QStringLiteral("What can Ombry help with?"), appHeadline(m_askBox), StoneColor::text, m_askBox);
    headline->setAlignment(Qt::AlignCenter);
    ask->addWidget(headline);
    for (const QString &suggestion : overviewSuggestions) {
        auto *button = new SecondaryButton(suggestion, 6, m_askBox);
        // A click fills in the draft and does not send it. When the submission reports the change,
        // refreshAskArea() disables the suggestions, as the draft is no longer empty.
        connect(button, &QAbstractButton::clicked, this,
            [this, suggestion] { m_submission->setMessageText(suggestion); });
        ask->addWidget(button, 0, Qt::AlignHCenter);
        m_suggestions.append(button);
    }
    left->addWidget(m_askBox);
    m_noThreadsYet = plainTextLabel(QStringLiteral("No threads yet. Ask below to start one."), appFootnote(body),
        StoneColor::textTertiary, body);
    left->addWidget(m_noThreadsYet);
    // Asking below needs an agent to ask: without one the way on is to make one.
    m_noAgentsYet = new QWidget(body);
    m_noAgentsYet->setObjectName(QStringLiteral("overview-no-agents"));
    auto *noAgents = new QVBoxLayout(m_noAgentsYet);
    noAgents->setContentsMargins(0, 0, 0, 0);
    noAgents->setSpacing(8);
    noAgents->addWidget(plainTextLabel(QStringLiteral("No agents here yet. Add one to start a thread."),
        appFootnote(m_noAgentsYet), StoneColor::textTertiary, m_noAgentsYet));
    auto *addAgent = new SecondaryButton(QStringLiteral("Add Agent\u2026"), 6, m_noAgentsYet);
    connect(addAgent, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onAddAgent)
            m_callbacks.onAddAgent();
    });
    noAgents->addWidget(addAgent, 0, Qt::AlignLeft);
    left->addWidget(m_noAgentsYet);
    left->addStretch(1);

    // In a regular layout this column and the threads have equal stretch. In a compact one it goes
    // into the left layout at index 2: the Still open section is at 0 and the no-match line at 1,
    // so Earlier moves on to 3.
    m_sideColumn = new QWidget(body);
    m_sideLayout = new QVBoxLayout(m_sideColumn);
    m_sideLayout->setContentsMargins(0, 0, 0, 0);
    m_sideLayout->setSpacing(24);
    // Two sections carry the heading Tasks, one for a failed load and one for the count.
    // showTasks() never shows both.
    m_tasksFailed = overviewSection(QStringLiteral("Tasks"), m_sideColumn);
    m_tasksFailed->layout()->addWidget(overviewFailureRow(
        QStringLiteral("Couldn't load tasks."),
        [model = QPointer<WyrleOverviewModel>(m_model)] {
            if (model)
                model->retryTasks();
        },
        m_tasksFailed));
    m_sideLayout->addWidget(m_tasksFailed);
    m_tasks = overviewSection(QStringLiteral("Tasks"), m_sideColumn);
    // The row starts without content; showTasks() gives it a title before the section is shown.
    m_tasksRow = new OverviewRow(m_clock, {}, m_tasks);
    connect(m_tasksRow, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onOpenTasks)
            m_callbacks.onOpenTasks();
    });
    m_tasks->layout()->addWidget(m_tasksRow);
    m_sideLayout->addWidget(m_tasks);
    m_sideLayout->addStretch(1);
    // A narrow column has no room beside the threads: what happened and the
    // tasks come after the open threads, before the earlier ones.
    if (compact)
        left->insertWidget(left->indexOf(m_noMatch) + 1, m_sideColumn);
    else
        bodyLayout->addWidget(m_sideColumn, 1);
    m_columnLayout->addWidget(body);
}

// Wires one thread list to the page, for Still open and Earlier alike. The handlers hold the
// section by reference, which relies on the sections lasting as long as the connections; they are
// made once and not replaced.
void WyrleOverviewView::connectSection(OverviewThreadSection &section)
{
    // When more rows come into reach, showThreads() runs again and makes them.
    connect(&section, &OverviewThreadSection::reachGrown, this, &WyrleOverviewView::showThreads);
    connect(&section.rows(), &ShellSidebarThreadRowsView::rowChosen, this, [this, &section](const QString &id) {
        // The id is looked up at the moment of the click, and nothing happens if the section no
        // longer has that thread. The queued call carries its own copy of the thread, so a change
        // to the lists in between does not matter, and it is dropped if the view is deleted first.
        const std::optional<Thread> thread = section.thread(id);
        if (!thread || !m_callbacks.onOpenThread)
            return;
        // Opening the thread may replace the page: after the list has
        // finished with the click or key that chose the row.
        QMetaObject::invokeMethod(
            this, [this, thread = *thread] { m_callbacks.onOpenThread(thread); }, Qt::QueuedConnection);
    });
    connect(&section.rows(), &ShellSidebarThreadRowsView::menuRequested, this,
        [this, &section](const QString &id, const QPoint &at) {
            if (const std::optional<Thread> thread = section.thread(id))
                showThreadMenu(*thread, at);
        });
}

void WyrleOverviewView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setStoneRole(*m_lastHere, QPalette::WindowText, StoneColor::textTertiary);
}

void WyrleOverviewView::paintEvent(QPaintEvent *)
{
    // The colour is looked up at each paint and not stored, so a repaint picks up the current one.
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

// Redraws only what the field can affect. A field without a case of its own redraws the last-visit
// line, the threads, the away section and the tasks, so a new model field is handled fully, if not
// cheaply, until it gets a case.
void WyrleOverviewView::refresh(WyrleOverviewModel::Field field)
{
    using Field = WyrleOverviewModel::Field;
    // The tasks and the runs are loaded after the threads: they leave the
    // thread lists alone.
    switch (field) {
    case Field::openTaskCount:
    case Field::tasksLoadFailed:
        showTasks();
        break;
    case Field::automationRuns:
    case Field::renewals:
        showAwaySection();
        break;
    default: {
        // The phrase is worked out against now() at this moment and then stands as plain text. It
        // does not move on with the clock; it is renewed the next time this branch runs.
        const std::optional<QDateTime> &lastVisit = m_model->inputs().lastVisit;
        m_lastHere->setVisible(lastVisit.has_value());
        if (lastVisit)
            m_lastHere->setText(QStringLiteral("You were last here ")
                + lastHerePhrase(*lastVisit, m_model->now(), locale(), QTimeZone::systemTimeZone()) + QLatin1Char('.'));
        showThreads();
        showAwaySection();
        showTasks();
        break;
    }
    }
    // Checked after every case, since both the away content and the tasks decide it. With neither
    // to show, hiding the column leaves its share of the width to the threads in a regular layout.
    m_sideColumn->setVisible(m_model->hasAwayContent() || m_model->showsTasksSection());
    refreshAskArea();
}

ShellSidebarThreadRowValues WyrleOverviewView::threadRow(const WyrleOverviewModel::ThreadEntry &entry) const
{
    const Thread &thread = *entry.thread;
    // The title is the proposal's if there is one, then the thread's own if it is not empty, then
    // Untitled. An empty thread title is passed over, while a proposal is taken as it comes.
    const std::optional<QString> proposal = m_proposalTitle ? m_proposalTitle(thread.id) : std::nullopt;
    ShellSidebarThreadRowValues row{.thread = entry.thread,
        .title =
            proposal.value_or(thread.title && !thread.title->isEmpty() ? *thread.title : QStringLiteral("Untitled")),
        .activityAt = thread.lastMessageAt.value_or(thread.createdAt),
        .activity = entry.activity};
    // An excerpt is set only while a search is on and has one for this thread; the query marks its
    // matches in it.
    if (const auto &search = m_model->inputs().search; search && search->excerpts.contains(thread.id))
        row.excerpt = search->query.highlighted(search->excerpts.value(thread.id));
    return row;
}

// Shows both thread lists and exactly the messages that fit the model's state. It runs on input
// and role changes and whenever a section's reach grows, so it must give the same result when
// called again with nothing changed.
void WyrleOverviewView::showThreads()
{
    using State = WyrleOverviewModel::EarlierState;
    const auto [open, earlier] = m_model->threadSections();
    // Only the rows in reach are made; the rest are counted.
    const auto setRows = [this](OverviewThreadSection &section, const QList<WyrleOverviewModel::ThreadEntry> &entries) {
        // With 500 entries and 40 rows in reach, 40 rows are made and 460 goes along as the count
        // of the rest. With 12 entries, 12 are made and the count is 0.
        const qsizetype made = std::min<qsizetype>(entries.size(), section.rowsInReach());
        QList<ShellSidebarThreadRowValues> rows;
        rows.reserve(made);
        for (qsizetype entry = 0; entry < made; ++entry)
            rows.append(threadRow(entries.at(entry)));
        section.setRows(std::move(rows), entries.size() - made, m_model->now());
    };
    setRows(*m_stillOpen, open);
    m_stillOpen->setVisible(!open.isEmpty());
    m_noMatch->setVisible(m_model->showsNoMatch());

    const State state = m_model->earlierState();
    // In a state other than threads the section is given an empty list, so that rows from before
    // do not stay above the failure line or the spinner.
    setRows(*m_earlier, state == State::threads ? earlier : QList<WyrleOverviewModel::ThreadEntry>());
    m_threadsFailed->setVisible(state == State::loadFailed);
    m_threadsLoading->setVisible(state == State::loading);
    m_earlier->setVisible(state == State::loadFailed || state == State::loading
        || (state == State::threads && !earlier.isEmpty()));
    m_askBox->setVisible(state == State::askBox);
    const NewThreadComposer::Inputs &composer = m_composer->inputs();
    // The offer to add an agent needs four things: no threads yet, roles finished loading, no
    // roles found, and a callback to act on the click. While the roles are loading, or without the
    // callback, the plain line is shown instead.
    const bool noAgents =
        state == State::noThreadsYet && !composer.isLoadingRoles && composer.roles.isEmpty() && m_callbacks.onAddAgent;
    m_noThreadsYet->setVisible(state == State::noThreadsYet && !noAgents);
    m_noAgentsYet->setVisible(noAgents);
}

void WyrleOverviewView::showAwaySection()
{
    // The first call makes the section even when there is nothing to show, and leaves it hidden.
    // Later calls with the same strings return early, which keeps the rows and the focus on them
    // untouched.
    const bool shown = m_model->hasAwayContent();
    QStringList away = shown ? overviewAwayRowsShown(*m_model, locale(), QTimeZone::systemTimeZone()) : QStringList();
    if (m_away && away == m_awayShown)
        return;
    m_awayShown = std::move(away);
    // Hiding the rows would send the keyboard's focus on one of them to the
    // top of the window: it goes to the row of the same name made again.
    QWidget *const old = m_away;
    // This has to be made while the old section is still visible, before hide() takes the focus
    // from it. On the first call old is null.
    const FocusHandover focus(old);
    m_away = overviewSection(QStringLiteral("While you were away"), m_sideColumn);
    m_away->setObjectName(QStringLiteral("overview-away"));
    if (shown)
        addOverviewAwayRows(*m_away, *m_model, m_clock, locale(), QTimeZone::systemTimeZone());
    m_away->setVisible(shown);
    // Index 0 keeps the section above the tasks. The old one is pushed down a place and stays in
    // the layout, hidden, until it is deleted.
    m_sideLayout->insertWidget(0, m_away);
    // In place at once, as the rows it stands for were: a press may come
    // before the next layout pass.
    m_sideLayout->activate();
    focus.handTo(m_away, nullptr);
    if (old) {
        // A row may be what is handling the event that changed the page.
        old->hide();
        old->deleteLater();
    }
}

void WyrleOverviewView::showTasks()
{
    // A failed load wins over the count: the failure section is shown and the one with the row is
    // hidden, whatever showsTasksSection() says.
    m_tasksFailed->setVisible(m_model->tasksLoadFailed());
    const bool tasks = !m_model->tasksLoadFailed() && m_model->showsTasksSection();
    if (tasks)
        m_tasksRow->setContent({.title = m_model->openTasksTitle()});
    m_tasks->setVisible(tasks);
}

void WyrleOverviewView::refreshAskArea()
{
    m_starting->setVisible(m_submission->isCreatingThread());
    // The suggestions can be clicked only while the draft is empty, because a click replaces the
    // whole message and would wipe out what the user typed.
    const bool empty = m_submission->messageText().isEmpty();
    for (QWidget *suggestion : std::as_const(m_suggestions))
        suggestion->setEnabled(empty);
}

// Builds a new menu for one thread, with an entry only where the matching callback is set. The
// actions hold copies of the thread and the callbacks, since popup() returns at once and the
// reference passed in may be gone when an action is triggered.
void WyrleOverviewView::showThreadMenu(const Thread &thread, const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("WyrleOverviewThreadMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const QString &text, std::function<void()> run) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, menu, std::move(run));
        return action;
    };
    const Callbacks &c = m_callbacks;
    // Whether the copy is enabled is asked once, as the menu is built, and not again while it is
    // open.
    if (c.onCopyMarkdown)
        add(QStringLiteral("Copy Thread as Markdown"), [run = c.onCopyMarkdown, thread] {
            run(thread);
        })->setEnabled(c.canCopyMarkdown && c.canCopyMarkdown(thread));
    if (c.onRename)
        add(QStringLiteral("Rename…"), [run = c.onRename, thread] { run(thread); });
    if (c.onArchive)
        add(QStringLiteral("Archive"), [run = c.onArchive, thread] { run(thread); });
    // onDelete only decides here whether the entry is offered. Choosing it starts the model's
    // delete step; the callback itself is called from presentDelete() once the user confirms.
    if (c.onDelete)
        add(QStringLiteral("Delete"), [model = QPointer<WyrleOverviewModel>(m_model), thread] {
            if (model)
                model->beginDelete(thread);
        })->setProperty("destructive", true);
    menu->popup(globalPosition);
}

// Follows the model's threadToDelete(): its id is passed on while a thread awaits confirmation,
// and nullopt when none does. Dismissing goes back to the model through a guarded pointer, as the
// model may be gone by then.
void WyrleOverviewView::presentDelete()
{
    const std::optional<ThreadActionTarget> &shown = m_model->threadToDelete();
    m_delete.present(
        shown ? std::optional(shown->id()) : std::nullopt,
        [this]() -> QDialog * {
            return makeDeleteThreadConfirmation(
                m_model->deleteConfirmationTitle(), m_model->deleteConfirmationMessage(),
                [this] {
                    // The model is asked first and hands out the target. onDelete is called with
                    // that target, and not at all if confirmDelete() returns none.
                    if (const std::optional<ThreadActionTarget> target = m_model->confirmDelete();
                        target && m_callbacks.onDelete)
                        m_callbacks.onDelete(*target);
                },
                window());
        },
        [model = QPointer<WyrleOverviewModel>(m_model)] {
            if (model)
                model->dismissDelete();
        });
}

void WyrleOverviewView::presentAutomationDetail()
{
    const QPointer<WyrleOverviewModel> model(m_model);
    // The function that makes the sheet dereferences detailTaskId(), so it relies on being run
    // only while the model has an id. The two ways of closing report different entry points:
    // inlineContent from within the sheet, unknown from the dismissal handler.
    m_automationDetail.present(
        m_model->detailTaskId(),
        [this, model]() -> QDialog * {
            return makeAutomationDetailSheet(
                *m_model->detailTaskId(), m_makeAutomationDetail,
                [model] {
                    if (model)
                        model->closeAutomationDetail(AnalyticsEntryPoint::inlineContent);
                },
                window());
        },
        [model] {
            if (model)
                model->closeAutomationDetail(AnalyticsEntryPoint::unknown);
        });
}

} // namespace quorell
