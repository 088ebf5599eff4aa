#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TaskLead.h"
#include "viewmodels/tasks/TaskPinClassification.h"
#include "viewmodels/tasks/TaskTimeSource.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace quorell {

class Clock;
class StatusRing;
class TaskContextLine;
class TaskLabelsView;
class WaitingMark;
struct TaskMenuActions;
struct TaskPinActions;

// One task in the list: its tick or hand-off mark, the title, the context
// line and the labels, and at most one trailing action. A click or Return
// opens the details; the context menu holds every action of the task (and
// those a phone would offer by swiping). It only shows and reports: every
// change is a callback to the page. Object name "task-row:<id>".
class TaskRow final : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        TaskItem task{};
        std::optional<QString> wyrleName{};
        // Where the task came from, for the context line.
        std::optional<QString> reference{};
        // The context line may name the thread the task waits in.
        bool showsThread{false};
        std::optional<TaskHandoff> handoff{};
        std::optional<QString> handoffWords{};
        TaskPinClassification pinClassification{TaskPinClassification::none};
        bool isSaving{false};
        // The new-task line just added it: marked as if under the pointer.
        bool isJustAdded{false};
        std::function<void(const QString &label)> onLabel{};
        // true marks the task done, false reopens it.
        std::function<void(bool done)> onTick{};
        std::function<void()> onClose{};
        std::function<void()> onTalk{};
        TaskLead lead{};
        std::function<void(TaskPinPeriod)> onPin{};
        std::function<void()> onUnpin{};
        std::function<void(TaskPinReviewAction)> onReview{};
        std::function<void()> onDetails{};
    };

    TaskRow(Fields fields, TaskTimeSource time, QWidget *parent = nullptr);
    ~TaskRow() override;

    // A publish of the list hands the row its task afresh; the row stays the
    // same widget, so its focus and hover survive.
    void setFields(Fields fields);
    const Fields &fields() const { return m_fields; }

    // Whether the row shows a context line or labels, and so stands taller.
    bool hasContext() const;
    // The actions of the context menu, as the card's menu lists them.
    TaskMenuActions menuActions() const;
    // What assistive technology offers on the row: "Details" and the pins.
    QStringList accessibleActionNames() const;
    void doAccessibleAction(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void redraw();
    void relayOut();
    TaskPinActions pinActions() const;
    static void call(const std::function<void()> &callback);

    Fields m_fields;
    TaskTimeSource m_time;
    // The ring's time; only read while it paints.
    std::unique_ptr<Clock> m_clock;
    bool m_hovering = false;

    QWidget *m_content;
    QToolButton *m_tick;
    WaitingMark *m_waiting;
    StatusRing *m_ring;
    QLabel *m_title;
    TaskContextLine *m_context;
    TaskLabelsView *m_labels;
    QPushButton *m_openThread;
    QPushButton *m_markDone;
};

} // namespace quorell
