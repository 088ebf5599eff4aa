#pragma once

#include "models/tasks/TaskDueDate.h"
#include "viewmodels/tasks/TaskDueSheetState.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace quorell {

// "Due Date": the day, whether it has a time and the time; "Save" hands
// them on, "Remove Due Date" (for a task that has one) hands on neither,
// "Cancel" saves nothing. Window-modal; object name "TaskDueSheet".
class TaskDueSheet final : public QDialog
{
    Q_OBJECT

public:
    using OnSave = std::function<void(std::optional<TaskDueDate> day, std::optional<QString> time)>;

    TaskDueSheet(TaskDueSheetState start, bool hasDueDate, OnSave onSave, QWidget *parent = nullptr);

    // What the controls hold now.
    TaskDueSheetState state() const;

private:
    void save();
    void removeDueDate();

    OnSave m_onSave;
    QDateEdit *m_day;
    QCheckBox *m_hasTime;
    QTimeEdit *m_time;
};

} // namespace quorell
