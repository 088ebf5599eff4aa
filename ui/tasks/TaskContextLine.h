#pragma once

#include "base/async/TaskHandle.h"
#include "viewmodels/tasks/TaskContextSegments.h"
#include "viewmodels/tasks/TaskTimeSource.h"

#include <QtWidgets/QWidget>

namespace quorell {

// The dot-separated summary of a task's situation under its title, on one
// line cut at the tail. With a due date it redraws every minute on the
// app's clock while shown, so a task turns overdue on screen without a
// reload. Object name "TaskContextLine".
class TaskContextLine final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds redrawInterval{60};

    TaskContextLine(TaskContext context, TaskTimeSource time, QWidget *parent = nullptr);
    ~TaskContextLine() override;

    void setContext(TaskContext context);
    const TaskContext &context() const { return m_context; }
    // The pieces as drawn now.
    const QList<TaskContextSegment> &segments() const { return m_segments; }
    // The whole line as one text, as assistive technology reads it.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The pieces changed between empty and not.
    void emptinessChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void redraw();
    void followTime();

    TaskContext m_context;
    TaskTimeSource m_time;
    QList<TaskContextSegment> m_segments;
    TaskHandle m_ticks;
};

} // namespace quorell
