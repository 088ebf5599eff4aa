#pragma once

#include "ui/shell/PresentedDialog.h"
#include "viewmodels/message/TaskCreationModel.h"

#include <QtCore/QObject>

#include <optional>

class QDialog;
class QWidget;

namespace quorell {

class CreateTasksReviewSheet;

// Task creation from one message bubble, shown: the review sheet while its
// TaskCreationModel reviews, and the result alert, shown only once the
// sheet has gone. The bubble makes one, as its child, and keeps its inputs
// current.
class TaskCreationPresentation final : public QObject
{
    Q_OBJECT

public:
    using OnCreateTasks = TaskCreationModel::OnCreateTasks;
    using Dependencies = TaskCreationModel::Dependencies;

    // host: the bubble; the sheet and the alert are shown over its window.
    TaskCreationPresentation(Dependencies dependencies, QWidget &host);
    ~TaskCreationPresentation() override;

    TaskCreationModel &model() const { return *m_model; }

    // onCreateTasks is empty when the host offers no task creation.
    void setInputs(const MessageBubbleViewModel &message, OnCreateTasks onCreateTasks);

    // The Create as Tasks action: opens an analytics attempt and the review.
    void startCreatingTasks();

    bool isReviewingTasks() const { return m_model->isReviewingTasks(); }
    void setReviewingTasks(bool reviewing);
    const std::optional<FeatureAttempt> &createTasksAttempt() const { return m_model->createTasksAttempt(); }
    const std::optional<TaskActionNotice> &taskActionNotice() const { return m_model->taskActionNotice(); }
    const std::optional<TaskActionNotice> &pendingTaskActionNotice() const
    {
        return m_model->pendingTaskActionNotice();
    }

    // The review sheet and the result alert while they are shown.
    CreateTasksReviewSheet *sheet() const;
    QDialog *alert() const { return m_alert.dialog(); }

Q_SIGNALS:
    void changed();

private:
    void present();

    QWidget &m_host;
    TaskCreationModel *m_model;
    PresentedDialog m_sheet;
    PresentedDialog m_alert;
};

} // namespace quorell
