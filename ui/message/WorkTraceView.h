#pragma once

#include "models/timeline/WorkTraceTarget.h"
#include "models/turn/WorkTrace.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorell {

class WorkTraceModel;
class WorkTraceSection;
struct WorkTraceViewRows;

// What an agent did during one turn: a summary line over the turn's steps,
// reasoning and tasks. It shows its model's one target for its whole life and
// keeps no state of its own: the trace is read from the model again after
// each change it announces (once per pass of the event loop), so a running
// turn's trace follows it live. Rows are kept by their keys
// (step id, reasoning position, task id) and changed in place, so a
// selection in a step's text survives an update.
class WorkTraceView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkTraceView(std::unique_ptr<WorkTraceModel> model, QWidget *parent = nullptr);
    ~WorkTraceView() override;

    const WorkTraceTarget &target() const;
    // The line over the list: nothing yet, still running, or how long it took.
    static QString summaryText(const std::optional<WorkTrace> &trace);
    // The one line the list holds instead of sections; none when the trace
    // has steps, reasoning or tasks to show.
    static std::optional<QString> placeholderText(const std::optional<WorkTrace> &trace);
    // The small label over a step: its kind, outcome and duration.
    static QString stepLabel(const WorkTrace::Step &step);
    // The step's text, with "× <count>" when it stands for several calls.
    static QString stepText(const WorkTrace::Step &step);
    static QString stepAccessibilityLabel(const WorkTrace::Step &step);
    static QString taskAccessibilityLabel(const AgentTask &task);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void applyColours();

    std::unique_ptr<WorkTraceModel> m_model;
    QLabel *m_summary;
    QLabel *m_placeholder;
    WorkTraceSection *m_steps;
    WorkTraceSection *m_reasoning;
    WorkTraceSection *m_tasks;
    std::unique_ptr<WorkTraceViewRows> m_rows;
    // What the rows show now; an equal trace changes nothing.
    std::optional<std::optional<WorkTrace>> m_shown;
    bool m_refreshPending{false};
};

} // namespace quorell
