#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TaskLead.h"
#include "viewmodels/tasks/TaskPinClassification.h"
#include "viewmodels/tasks/TaskTimeSource.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

// One task in the list: its tick or hand-off mark, the title, the context
// line and the labels, and at most one trailing action. It only shows and
// reports; every change is a callback to the page. Object name
// "task-row:<id>".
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

    // A publish of the list hands the row its task afresh; the row keeps
    // its focus and hover.
    void setFields(Fields fields);
    const Fields &fields() const { return m_fields; }

private:
    void rebuild();

    Fields m_fields;
    TaskTimeSource m_time;
};

} // namespace quorell
