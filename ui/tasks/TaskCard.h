#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TaskLead.h"
#include "viewmodels/tasks/TaskPinClassification.h"

#include <QtCore/QPoint>
#include <QtWidgets/QFrame>

#include <functional>
#include <optional>

class QToolButton;

namespace quorell {

class TaskLabelsView;

// What the board hands a card: the task as the page sees it and what each
// of the card's actions does. The card never changes a task itself.
struct TaskCardFields
{
    TaskItem task{};
    std::optional<QString> reference{}; // where the task came from, for the context line
    std::optional<TaskHandoff> handoff{};
    std::optional<QString> handoffWords{};
    TaskPinClassification pinClassification{TaskPinClassification::none};
    bool isSaving{false};
    std::function<void(const QString &label)> onLabel{};
    std::function<void(BoardColumn)> onMove{};
    std::function<void()> onMarkDone{};
    std::function<void()> onReopen{};
    std::function<void()> onClose{};
    std::function<void()> onTalk{};
    TaskLead lead{};
    std::function<void(TaskPinPeriod)> onPin{};
    std::function<void()> onUnpin{};
    std::function<void(TaskPinReviewAction)> onReview{};
    std::function<void()> onDetails{};
};

// One task in a column of the board: its title, context line and labels, with
// its actions in a button menu, a context menu and the accessible actions,
// all from one item list. A click opens the details; a drag carries the
// task's id as plain text. Object name "task-card:<id>".
class TaskCard final : public QFrame
{
    Q_OBJECT

public:
    explicit TaskCard(TaskCardFields fields, QWidget *parent = nullptr);

    const TaskCardFields &fields() const { return m_fields; }
    // Redraws for the task's new state; the card stays the same widget.
    void setFields(TaskCardFields fields);

    // The accessible actions' names, in order, and running one by name.
    QStringList accessibleActionNames() const;
    void doAccessibleAction(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TaskCardFields m_fields;
    QToolButton *m_actions = nullptr;
    TaskLabelsView *m_labels = nullptr;
    std::optional<QPoint> m_pressAt;
};

} // namespace quorell
