/*
 * Turns the state of a TaskCreationModel into dialogs over the bubble. Inputs and user actions go
 * to the model; its changed signal leads to present(), which hands the sheet and the alert their
 * current state, and is then sent on to listeners. The functions given to the dialogs write back
 * to the model, so the model stays the one place that holds the state.
 */
#include "ui/message/TaskCreationPresentation.h"

#include "ui/tasks/CreateTasksReviewSheet.h"

#include <QtWidgets/QMessageBox>

namespace quorell {

TaskCreationPresentation::TaskCreationPresentation(Dependencies dependencies, QWidget &host)
    : QObject(&host)
    , m_host(host)
    , m_model(new TaskCreationModel(std::move(dependencies), this))
{
    connect(m_model, &TaskCreationModel::changed, this, [this] {
        // Dialogs are brought up to date before listeners hear of the change.
        present();
        Q_EMIT changed();
    });
}

TaskCreationPresentation::~TaskCreationPresentation() = default;

void TaskCreationPresentation::setInputs(const MessageBubbleViewModel &message, OnCreateTasks onCreateTasks)
{
    m_model->setInputs(message, std::move(onCreateTasks));
}

void TaskCreationPresentation::startCreatingTasks()
{
    m_model->startCreatingTasks();
}

void TaskCreationPresentation::setReviewingTasks(bool reviewing)
{
    m_model->setReviewingTasks(reviewing);
}

CreateTasksReviewSheet *TaskCreationPresentation::sheet() const
{
    // Gives null when there is no dialog.
    return qobject_cast<CreateTasksReviewSheet *>(m_sheet.dialog());
}

void TaskCreationPresentation::present()
{
    m_sheet.present(
        m_model->isReviewingTasks() ? std::optional<QString>(QStringLiteral("review")) : std::nullopt,
        [this]() -> QDialog * {
            return new CreateTasksReviewSheet(QStringLiteral("From assistant message"), m_model->message().taskDrafts(),
                m_model->reviewCreate(), &m_host);
        },
        [this] { m_model->setReviewingTasks(false); });
    const std::optional<TaskActionNotice> &notice = m_model->taskActionNotice();
    m_alert.present(
        notice ? std::optional<QString>(notice->id.toString()) : std::nullopt,
        [this]() -> QDialog * {
            // Read from the model again when the box is built, so the function does not hold on to
            // the reference taken above.
            const TaskActionNotice &shown = *m_model->taskActionNotice();
            auto *box = new QMessageBox(&m_host);
            box->setObjectName(QStringLiteral("TaskActionNotice"));
            box->setWindowModality(Qt::WindowModal);
            // Markup in the title is shown as typed, not interpreted.
            box->setTextFormat(Qt::PlainText);
            box->setWindowTitle(shown.title);
            box->setText(shown.title);
            box->setInformativeText(shown.message);
            box->setStandardButtons(QMessageBox::Ok);
            return box;
        },
        [this] { m_model->dismissTaskActionNotice(); });
}

} // namespace quorell
