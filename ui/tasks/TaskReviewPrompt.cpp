#include "ui/tasks/TaskReviewPrompt.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/tasks/TaskReviewRow.h"
#include "ui/tasks/TaskSectionHeading.h"

#include "ui/tasks/SectionVisibility.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

TaskReviewPrompt::TaskReviewPrompt(OnReview onReview, QWidget *parent)
    : QWidget(parent)
    , m_onReview(std::move(onReview))
    , m_layout(new QVBoxLayout(this))
    , m_buttons(new QWidget(this))
    , m_keepAll(new PrimaryButton(QStringLiteral("Keep all"), 8, m_buttons))
    , m_clearAll(new SecondaryButton(QStringLiteral("Clear"), 8, m_buttons))
    , m_rows(*m_layout)
{
    setObjectName(QStringLiteral("TaskReviewPrompt"));
    QLabel *heading = taskSectionHeading(QStringLiteral("Still on today?"), this);

    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 4, 0, 4);
    buttons->setSpacing(8);
    buttons->addWidget(m_keepAll, 0, Qt::AlignVCenter);
    buttons->addWidget(m_clearAll, 0, Qt::AlignVCenter);
    buttons->addStretch();

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(heading);
    m_layout->addWidget(m_buttons);
    connect(m_keepAll, &QPushButton::clicked, this, [this] { reviewAll(TaskPinReviewAction::keep); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { reviewAll(TaskPinReviewAction::clear); });
    setVisible(false);
}

void TaskReviewPrompt::setRows(QList<TaskReviewRowFields> rows)
{
    m_fields = std::move(rows);
    QStringList ids;
    for (const TaskReviewRowFields &row : m_fields)
        ids.append(row.task.id);
    const QList<TaskReviewRow *> placed = m_rows.place(ids, 2, [this](const QString &id) {
        return new TaskReviewRow({.onKeep = [this, id] { reviewOne(id, TaskPinReviewAction::keep); },
                                     .onClear = [this, id] { reviewOne(id, TaskPinReviewAction::clear); }},
            this);
    });
    for (qsizetype i = 0; i < placed.size(); ++i)
        placed[i]->setFields(m_fields[i]);
    m_buttons->setEnabled(!anyReviewRowSaving(m_fields));
    showSection(*this, !m_fields.isEmpty());
}

void TaskReviewPrompt::reviewAll(TaskPinReviewAction action) const
{
    QList<TaskItem> tasks;
    for (const TaskReviewRowFields &row : m_fields)
        tasks.append(row.task);
    m_onReview(std::move(tasks), action);
}

void TaskReviewPrompt::reviewOne(const QString &taskId, TaskPinReviewAction action) const
{
    for (const TaskReviewRowFields &row : m_fields) {
        if (row.task.id == taskId) {
            m_onReview({row.task}, action);
            return;
        }
    }
}

void TaskReviewPrompt::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (placedSection(*event))
        showSection(*this, !m_fields.isEmpty());
}

} // namespace quorell
