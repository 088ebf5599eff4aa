#pragma once

#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>

#include <functional>

class QDateTimeEdit;

namespace quorell {

// "Reminder": one moment, no earlier than the sheet's opening; "Save"
// hands it on, "Cancel" saves nothing. Window-modal; object name
// "TaskReminderTimeSheet".
class TaskReminderTimeSheet final : public QDialog
{
    Q_OBJECT

public:
    using OnSave = std::function<void(QDateTime at)>;

    // start is where the picker stands (initialReminderMoment); now its
    // earliest moment.
    TaskReminderTimeSheet(QDateTime start, QDateTime now, OnSave onSave, QWidget *parent = nullptr);

    QDateTime chosen() const;

private:
    OnSave m_onSave;
    QDateTimeEdit *m_at;
};

} // namespace quorell
