/*
 * Shows one turn's trace as a summary line over a scrolling list and keeps it in step with the
 * model. The model's changed signal leads to scheduleRefresh, which queues a single refresh; that
 * reads the trace, stops if it equals the one last shown, and otherwise updates the summary, the
 * placeholder and the three sets of rows. On a palette change the view recolours only its two
 * lines, as the headings and rows follow the appearance themselves.
 */
#include "ui/message/WorkTraceView.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/WorkTraceRows.h"
#include "viewmodels/message/WorkTraceModel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// The summary and the placeholder: one footnote line each, padded 16 by 8.
QLabel *workTraceLine(const QString &name, QWidget *parent)
{
    QLabel *label = workTraceLabel(appFootnote(parent), name, parent);
    label->setWordWrap(true);
    label->setContentsMargins(16, 8, 16, 8);
    return label;
}

} // namespace

// The rows of the three sections, kept between refreshes.
struct WorkTraceViewRows
{
    // These hold plain pointers to the rows. The rows are child widgets of their sections, which
    // delete them when the view goes.
    WorkTraceKeyedRows<qint64, WorkTraceStepRow> steps;
    WorkTraceKeyedRows<qsizetype, WorkTraceReasoningRow> reasoning;
    WorkTraceKeyedRows<QString, WorkTraceTaskRow> tasks;
};

WorkTraceView::WorkTraceView(std::unique_ptr<WorkTraceModel> model, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_summary(workTraceLine(QStringLiteral("work-trace-summary"), this))
{
    setObjectName(QStringLiteral("WorkTraceView"));

    auto *list = new QWidget(this);
    list->setObjectName(QStringLiteral("work-trace-list"));
    m_placeholder = workTraceLine(QStringLiteral("work-trace-placeholder"), list);
    m_steps = new WorkTraceSection(QStringLiteral("Steps"), list);
    m_steps->setObjectName(QStringLiteral("work-trace-steps"));
    m_reasoning = new WorkTraceSection(QStringLiteral("Reasoning"), list);
    m_reasoning->setObjectName(QStringLiteral("work-trace-reasoning"));
    m_tasks = new WorkTraceSection(QStringLiteral("Tasks"), list);
    m_tasks->setObjectName(QStringLiteral("work-trace-tasks"));
    // Made after the sections, because each set of rows keeps a reference to its section.
    m_rows = std::make_unique<WorkTraceViewRows>(
        WorkTraceViewRows{.steps = WorkTraceKeyedRows<qint64, WorkTraceStepRow>(*m_steps),
            .reasoning = WorkTraceKeyedRows<qsizetype, WorkTraceReasoningRow>(*m_reasoning),
            .tasks = WorkTraceKeyedRows<QString, WorkTraceTaskRow>(*m_tasks)});
    auto *sections = new QVBoxLayout(list);
    sections->setContentsMargins(0, 0, 0, 12);
    sections->setSpacing(0);
    // Everything starts hidden; the first refresh shows the parts that have something in them.
    for (QWidget *part : std::initializer_list<QWidget *>{m_placeholder, m_steps, m_reasoning, m_tasks}) {
        sections->addWidget(part);
        part->hide();
    }
    // Takes up the spare height, so a short trace stays at the top.
    sections->addStretch(1);

    // The list's own background stays clear: the view's colour lies behind it.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("work-trace-scroll"));
    // A stop the keyboard scrolls a long trace by.
    scroll->setAccessibleName(QStringLiteral("Work trace"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the viewport's width, which makes long texts wrap; there is no horizontal bar
    // to reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    // Has to follow setWidget, which turns the filling on for the widget it is given.
    list->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_summary);
    column->addWidget(scroll, 1);

    connect(m_model.get(), &WorkTraceModel::changed, this, &WorkTraceView::scheduleRefresh);
    applyColours();
    // Called directly and not queued, so the view has its content before it is first shown.
    refresh();
}

// Defined here because the model and the row sets are incomplete types in the header, and a
// unique_ptr needs the full type to delete its object.
WorkTraceView::~WorkTraceView() = default;

const WorkTraceTarget &WorkTraceView::target() const
{
    return m_model->target();
}

void WorkTraceView::scheduleRefresh()
{
    // A burst of changes in one pass of the event loop reads the trace once.
    if (std::exchange(m_refreshPending, true))
        return;
    // Bound to this view, so a queued call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so a change announced while it runs queues another one.
            m_refreshPending = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void WorkTraceView::refresh()
{
    const std::optional<WorkTrace> trace = m_model->trace();
    // The outer optional is empty until the first refresh. A missing trace, which is an empty
    // inner optional, is therefore still shown the first time and skipped when it repeats.
    if (m_shown && *m_shown == trace)
        return;
    m_shown = trace;

    m_summary->setText(summaryText(trace));
    const std::optional<QString> placeholder = placeholderText(trace);
    m_placeholder->setText(placeholder.value_or(QString()));
    m_placeholder->setVisible(placeholder.has_value());
    // No placeholder means that the trace exists and has content, so reading it is valid.
    // Otherwise an empty trace goes to the sections, which removes their rows and hides them.
    const WorkTrace shown = placeholder ? WorkTrace{} : *trace;
    m_rows->steps.show(shown.steps, [](const WorkTrace::Step &step, qsizetype) { return step.id; });
    // Reasoning lines have no id, so the position is the key. If "a", "b" becomes "x", "a", "b",
    // the first two rows get new texts and a third is added.
    m_rows->reasoning.show(shown.reasoning, [](const QString &, qsizetype position) { return position; });
    m_rows->tasks.show(shown.tasks, [](const AgentTask &task, qsizetype) { return task.id; });
}

void WorkTraceView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void WorkTraceView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void WorkTraceView::applyColours()
{
    const QColor tertiary = stoneColor(StoneColor::textTertiary, *this);
    // Only the ink changes here; the background is looked up again at each paint.
    setWorkTraceInk(*m_summary, tertiary);
    setWorkTraceInk(*m_placeholder, tertiary);
}

} // namespace quorell
