#pragma once

#include "models/tasks/CreateTaskDraft.h"
#include "viewmodels/tasks/CreateTasksSubmission.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quorell {

class SmallSpinner;

// The sheet in which proposed tasks are reviewed before they are created:
// each draft's title and notes can be edited, drafts removed and added, and
// "Create" hands the cleaned drafts to onCreate. Rules the drafts break show
// at once and keep "Create" off; a failed create shows its error and keeps
// the drafts as typed. While a create runs the sheet cannot be cancelled or
// closed. Window-modal; object name "CreateTasksReviewSheet".
class CreateTasksReviewSheet final : public QDialog
{
    Q_OBJECT

public:
    using OnCreate = CreateTasksSubmission::OnCreate;

    static constexpr qsizetype maximumDrafts = 20;
    static constexpr qsizetype maximumTitleScalars = 240;
    static constexpr qsizetype maximumNotesScalars = 10000;
    static constexpr int minimumSide = 420;

    CreateTasksReviewSheet(const QString &sourceLabel, const QList<CreateTaskDraft> &drafts, OnCreate onCreate,
        QWidget *parent = nullptr);

    // The text of the first rule the drafts break, none when they break none.
    static std::optional<QString> validationMessage(const QList<CreateTaskDraft> &drafts);

    const QList<CreateTaskDraft> &drafts() const { return m_drafts; }
    bool isSubmitting() const { return m_submission->isSubmitting(); }
    const std::optional<QString> &errorMessage() const { return m_submission->errorMessage(); }
    bool canSubmit() const;

    // "Create": does nothing unless canSubmit.
    void submit();
    // "Add Task": a draft with a fresh id, no title and no notes.
    void addDraft();
    void removeDraft(const QUuid &id);

    // Refused while a create runs, so neither Cancel, Escape nor closing the
    // window ends the sheet then.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeRow(const CreateTaskDraft &draft);
    void editDraft(const QUuid &id, const std::function<void(CreateTaskDraft &)> &edit);
    void refresh();

    CreateTasksSubmission *m_submission;
    QList<CreateTaskDraft> m_drafts;

    QVBoxLayout *m_rows;
    QWidget *m_addTask;
    QWidget *m_validationRow;
    QLabel *m_validationText;
    QWidget *m_errorRow;
    QLabel *m_errorText;
    QPushButton *m_cancel;
    QPushButton *m_create;
    SmallSpinner *m_progress;
};

} // namespace quorell
