#pragma once

#include "models/tasks/TaskItem.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

// A task pinned for today whose pin is up for review, with "Keep for today"
// and "Not today". Its buttons are inert while the task saves; the context
// menu and the accessible actions offer the same two. Object name
// "task-review:<task id>".
class TaskReviewRow final : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        TaskItem task{};
        // Only on the "On me" page.
        std::optional<QString> wyrleName{};
        // Where the task came from.
        QString source{};
        bool isSaving = false;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    struct Callbacks
    {
        std::function<void()> onKeep;
        std::function<void()> onClear;
    };

    explicit TaskReviewRow(Callbacks callbacks, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }
    void setFields(Fields fields);

private:
    Callbacks m_callbacks;
    Fields m_fields;
};

} // namespace quorell
