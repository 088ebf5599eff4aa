#pragma once

#include "models/tasks/TaskItem.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QToolButton;

namespace quorell {

// The labels a task's outside item carries: up to three chips and a "+N"
// menu for the rest, or one "N labels" menu where that row does not fit.
// Choosing a label calls onChoose with its name. Shows nothing without
// labels. A chip is named "task-label:<name>".
class TaskLabelsView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskLabelsView(std::function<void(const QString &name)> onChoose, QWidget *parent = nullptr);

    void setLabels(const QList<TaskLabel> &labels);
    const QList<TaskLabel> &labels() const { return m_labels; }
    // Whether the single menu stands in for the row at the present width.
    bool isCompact() const { return m_compact; }
    QList<QAbstractButton *> chips() const { return m_chips; }
    QToolButton &overflowMenu() const { return *m_overflow; }
    QToolButton &compactMenu() const { return *m_compactMenu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int fullRowWidth() const;
    void place();

    std::function<void(const QString &)> m_onChoose;
    QList<TaskLabel> m_labels;
    QList<QAbstractButton *> m_chips;
    QToolButton *m_overflow;
    QToolButton *m_compactMenu;
    bool m_compact = false;
};

// The labels of the task's outside item; none without one.
QList<TaskLabel> taskLabelsOf(const TaskItem &task);

} // namespace quorell
