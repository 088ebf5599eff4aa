#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TaskLead.h"
#include "viewmodels/tasks/TaskMenuItems.h"
#include "viewmodels/tasks/TaskPinClassification.h"
#include "viewmodels/tasks/TaskTimeSource.h"

#include <QtCore/QPoint>
#include <QtWidgets/QFrame>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QMimeData;
class QToolButton;

namespace quorell {

class TaskContextLine;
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
    // The new-task line just added it: outlined as when it has the focus.
    bool isJustAdded{false};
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
// its actions in a button menu and a context menu filled from one item list,
// and the same vocabulary as accessible actions. A click opens the details;
// a drag carries the task's id as plain text. While the task saves, neither a
// click nor the actions button does anything. Object name "task-card:<id>".
class TaskCard final : public QFrame
{
    Q_OBJECT

public:
    TaskCard(TaskCardFields fields, TaskTimeSource time, QWidget *parent = nullptr);

    const TaskCardFields &fields() const { return m_fields; }
    // Redraws for the task's new state; the card stays the same widget.
    void setFields(TaskCardFields fields);

    // What the button menu and the context menu show, from the fields.
    TaskMenuActions menuActions() const;
    QToolButton &actionsButton() const { return *m_actions; }
    QMenu &contextMenu() const { return *m_contextMenu; }
    // The accessible actions, in order, and running one by its name.
    QStringList accessibleActionNames() const;
    void doAccessibleAction(const QString &name);
    QString accessibleValue() const;
    // What a drag of the card carries: the task's id as plain text.
    std::unique_ptr<QMimeData> dragData() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Shows the fields; before, what the card showed until now, if anything.
    void apply(const TaskCardFields *before);
    void openDetails();

    TaskCardFields m_fields;
    QLabel *m_title;
    TaskContextLine *m_context;
    TaskLabelsView *m_labels;
    QToolButton *m_actions;
    QMenu *m_actionsMenu;
    QMenu *m_contextMenu;
    std::optional<QPoint> m_pressAt;
};

} // namespace quorell
