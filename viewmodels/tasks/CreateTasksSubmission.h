#pragma once

#include "models/tasks/CreateTaskDraft.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The create of a task review sheet, one at a time: hands the cleaned
// drafts to onCreate; a failure leaves its message (a cancelled create
// none). A create goes on when the submission goes; nothing is reported then.
class CreateTasksSubmission final : public QObject
{
    Q_OBJECT

public:
    // Returns once the tasks exist; fails when creating them failed.
    using OnCreate = std::function<QCoro::Task<void>(QList<CreateTaskDraft>)>;

    explicit CreateTasksSubmission(OnCreate onCreate, QObject *parent = nullptr);

    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Does nothing while a create runs.
    void submit(QList<CreateTaskDraft> drafts);

Q_SIGNALS:
    // created: the tasks exist.
    void finished(bool created);

private:
    static QCoro::Task<void> run(QPointer<CreateTasksSubmission> self, OnCreate onCreate,
        QList<CreateTaskDraft> drafts);

    OnCreate m_onCreate;
    bool m_isSubmitting = false;
    std::optional<QString> m_errorMessage;
};

} // namespace quorell
