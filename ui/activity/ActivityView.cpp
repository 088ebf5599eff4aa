/*
 * Shows the Activity page as one of three stacked states (loading, failed or sections) and fills
 * its sections from the page model. A change in the model, or a switch between the wide and the
 * narrow layout, only schedules a refresh; refreshNow() then picks the state, hands each section
 * its rows by id and passes on the key question being written. A row is handed over as a function
 * that may run after the refresh has returned, so it holds copies of what it draws.
 */
#include "ui/activity/ActivityView.h"

#include "models/activity/ActivityItem.h"
#include "ui/activity/ActivityRows.h"
#include "ui/activity/ActivitySectionView.h"
#include "ui/cards/KeyQuestionAnswerSheet.h"
#include "ui/design/AccessibleBusy.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/activity/ActivityModel.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// Made without a parent: the stacked layout takes it over when it is added.
QWidget *activityViewLoading()
{
    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("activityLoading"));
    // The page at work until the activity comes, named for what it awaits.
    setAccessibleBusy(*loading, QAccessible::Grouping, true);
    loading->setAccessibleName(QStringLiteral("Loading activity"));
    auto *column = new QVBoxLayout(loading);
    column->setContentsMargins(24, 32, 24, 24);
    auto *spinner = new SmallSpinner(loading);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return loading;
}

} // namespace

// The model is a child of the view and goes with it. Members are initialised in the order of their
// declaration, so m_model has to stay declared before m_showingRelay, whose initialiser
// dereferences it.
ActivityView::ActivityView(ActivityPageServices services, ActivityPageModel::OpenTab onOpenTab,
    bool isExplicitlyVisible, QWidget *parent)
    : QWidget(parent)
    , m_model(new ActivityPageModel(std::move(services), std::move(onOpenTab), isExplicitlyVisible, this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model), ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("ActivityView"));
    m_states = new QStackedLayout(this);

    m_loading = activityViewLoading();
    m_states->addWidget(m_loading);

    m_failed = new QWidget;
    m_failed->setObjectName(QStringLiteral("activityFailed"));
    auto *failedColumn = new QVBoxLayout(m_failed);
    failedColumn->setContentsMargins(24, 32, 24, 24);
    auto *failedRow = new QHBoxLayout;
    failedRow->setSpacing(12);
    failedRow->addStretch(1);
    QLabel *failure = timelineRowLabel(appFootnote(this), StoneColor::error, m_failed);
    failure->setText(QStringLiteral("Couldn't load Activity."));
    failedRow->addWidget(failure, 0, Qt::AlignVCenter);
    auto *tryAgain = new SecondaryButton(QStringLiteral("Try again"), 7, m_failed);
    tryAgain->setObjectName(QStringLiteral("activity-try-again"));
    connect(tryAgain, &QAbstractButton::clicked, m_model, &ActivityPageModel::tryAgain);
    failedRow->addWidget(tryAgain, 0, Qt::AlignVCenter);
    failedRow->addStretch(1);
    failedColumn->addLayout(failedRow);
    failedColumn->addStretch(1);
    m_states->addWidget(m_failed);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("activitySections"));
    // A page of controls: Tab goes to them, not to the page.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so a narrower window squeezes the columns; with
    // the horizontal bar off there is no scrolling sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, content);
    m_columns->setContentsMargins(24, 24, 24, 24);
    m_columns->setSpacing(24);
    m_waiting =
        new ActivitySectionView(QStringLiteral("Waiting for you"), QStringLiteral("Nothing is waiting for you."), this);
    m_waiting->setObjectName(QStringLiteral("activity-waiting"));
    m_moving = new ActivitySectionView(QStringLiteral("Moving"), QStringLiteral("Nothing is moving."), this);
    m_moving->setObjectName(QStringLiteral("activity-moving"));
    m_finished = new ActivitySectionView(QStringLiteral("Finished"), QStringLiteral("Nothing new has finished."), this);
    m_finished->setObjectName(QStringLiteral("activity-finished"));
    // Moving and Finished share one widget, so arrangeColumns() can place them beside or below the
    // waiting section as a single piece.
    m_sideColumn = new QWidget;
    auto *side = new QVBoxLayout(m_sideColumn);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(24);
    side->addWidget(m_moving);
    side->addWidget(m_finished);
    side->addStretch(1);
    // Adding the sections to this layout also moves them from the view to the scrolled content.
    m_columns->addWidget(m_waiting, 1, Qt::AlignTop);
    m_columns->addWidget(m_sideColumn, 0, Qt::AlignTop);
    m_scroll->setWidget(content);
    m_states->addWidget(m_scroll);

    arrangeColumns();
    connect(m_model, &ActivityPageModel::changed, this, &ActivityView::scheduleRefresh);
    // Called directly, not scheduled, so the right state is in place before the view is first
    // shown.
    refreshNow();
}

ActivityView::~ActivityView() = default;

void ActivityView::setExplicitlyVisible(bool visible)
{
    m_model->setExplicitlyVisible(visible);
}

void ActivityView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width of exactly compactWidth counts as wide.
    const bool compact = width() < compactWidth;
    // Most steps of a drag stay on one side of the limit and need no new arrangement or rows.
    if (compact == m_compact)
        return;
    m_compact = compact;
    arrangeColumns();
    // The rows need it too: each was built with the compact flag in its context.
    scheduleRefresh();
}

void ActivityView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void ActivityView::arrangeColumns()
{
    // One column when narrow: waiting, moving, finished; else the waiting
    // section beside a fixed column.
    m_columns->setDirection(m_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The waiting section takes the spare width beside the column; stacked,
    // the spare height goes below the last section.
    m_columns->setStretchFactor(m_waiting, m_compact ? 0 : 1);
    m_columns->setStretchFactor(m_sideColumn, m_compact ? 1 : 0);
    if (m_compact) {
        // setFixedWidth() in the other branch sets both the minimum and the maximum, so both are
        // undone here, or the stacked column would keep its fixed width.
        m_sideColumn->setMinimumWidth(0);
        m_sideColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_sideColumn->setFixedWidth(sideColumnWidth);
    }
}

// Several changes before the loop runs again give one refresh: the first sets the flag and starts
// the timer, the others return at the check.
void ActivityView::scheduleRefresh()
{
    // Rows act from inside their own clicks: the redraw waits for the loop.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // first.
    QTimer::singleShot(0, this, &ActivityView::refreshNow);
}

void ActivityView::refreshNow()
{
    // Cleared before the work, so a change reported during this pass schedules another one and is
    // not lost.
    m_refreshScheduled = false;
    // Only the visible page depends on the state; the sections below are filled in every state.
    switch (m_model->display()) {
    case ActivityPageModel::Display::loading:
        m_states->setCurrentWidget(m_loading);
        break;
    case ActivityPageModel::Display::failed:
        m_states->setCurrentWidget(m_failed);
        break;
    case ActivityPageModel::Display::sections:
        m_states->setCurrentWidget(m_scroll);
        break;
    }

    // Rows are made as the scrolling reaches them, after this pass: each
    // builder holds its own context.
    ActivityRowContext context{.page = *m_model, .compact = m_compact};
    // Held by value for the whole pass. The turn and reply pointers taken from its items below end
    // with it, so no builder may keep one.
    const ActivitySections sections = m_model->model().sections();
    QList<ActivitySectionView::Row> waiting;
    for (const ActivityItem &item : sections.waitingForYou) {
        ActivitySectionView::Row row;
        row.id = item.id();
        // The builder owns its copy of the item and asks that copy for the reply, so the pointer
        // is good for the call. It is mutable because the row functions take the context by
        // non-const reference.
        row.build = [item, context](QWidget *reused, QWidget *parent) mutable {
            // A problem is drawn by its own row, inside the waiting list.
            if (const ActivityAgentReply *reply = item.reply(); reply && item.kind() == ActivityItem::Kind::problem)
                return makeProblemRow(*reply, context, reused, parent);
            return makeWaitingRow(item, context, reused, parent);
        };
        waiting.append(row);
    }
    const QList<ActivityStoreFailure> failures = m_model->failedStores();
    for (const ActivityStoreFailure failure : failures) {
        ActivitySectionView::Row row;
        // The prefix keeps these ids apart from the items' ids. A failure with the value 1 gives
        // "store-failure:1" at each refresh, so its row is updated in place while the failure
        // lasts.
        row.id = QStringLiteral("store-failure:%1").arg(static_cast<int>(failure));
        row.build = [failure, context](QWidget *reused, QWidget *parent) mutable {
            return makeStoreFailureRow(failure, context, reused, parent);
        };
        waiting.append(row);
    }
    // A failed store counts as something to show: with no waiting item and one failure, the
    // failure's row appears without the empty text.
    m_waiting->setRows(std::move(waiting), sections.waitingForYou.isEmpty() && failures.isEmpty());

    QList<ActivitySectionView::Row> moving;
    for (const ActivityItem &item : sections.moving) {
        const ActivityTurn *turn = item.turn();
        // An item of another kind, or one without a turn, gets no row.
        if (item.kind() != ActivityItem::Kind::moving || !turn)
            continue;
        // The capture copies the turn itself, not the pointer, which would dangle once this
        // function returns.
        moving.append({item.id(), [turn = *turn, context](QWidget *reused, QWidget *parent) mutable {
                           return makeMovingRow(turn, context, reused, parent);
                       }});
    }
    // Judged by the section's items, not by the rows made: if all of them were skipped above,
    // neither rows nor the empty text would show.
    m_moving->setRows(std::move(moving), sections.moving.isEmpty());

    QList<ActivitySectionView::Row> finished;
    for (const ActivityItem &item : sections.finished) {
        const ActivityAgentReply *reply = item.reply();
        if (item.kind() != ActivityItem::Kind::finished || !reply)
            continue;
        // The reply is copied for the same reason as the turn above.
        finished.append({item.id(), [reply = *reply, context](QWidget *reused, QWidget *parent) mutable {
                             return makeFinishedRow(reply, context, reused, parent);
                         }});
    }
    m_finished->setRows(std::move(finished), sections.finished.isEmpty());

    // This reference points into the model's state and is used only to take the id; the functions
    // below don't capture it.
    const std::optional<AlongsideApproval> &writing = m_model->state().writingKeyQuestion;
    const QPointer<ActivityPageModel> model(m_model);
    // The sheet is tied to the approval's id, and no id means that no key question is being
    // written. The three functions that follow make the sheet and report its closing.
    m_keyQuestionSheet.present(
        writing ? std::optional<QString>(writing->id) : std::nullopt,
        [this, model]() -> QDialog * {
            // Read again and copied, since the state may have changed since the refresh; if the
            // question is gone, there is no sheet to make.
            const std::optional<AlongsideApproval> approval = m_model->state().writingKeyQuestion;
            if (!approval)
                return nullptr;
            // The sheet gets its own copy of the approval. Its check goes through the QPointer, so
            // it answers false once the model is deleted.
            return new KeyQuestionAnswerSheet(
                *approval, m_model->keyQuestionSend(*approval),
                [model, approval = *approval] { return model && model->isKeyQuestionStillWaiting(approval); }, this);
        },
        [model] {
            // The QPointer turns null with the model's deletion, so a sheet that closes after that
            // does nothing here.
            if (model)
                model->closeKeyQuestionSheet();
        });
}

} // namespace quorell
