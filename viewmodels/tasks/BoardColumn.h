#pragma once

#include "models/tasks/TaskItem.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A column of the tasks board: one per working stage, then the finished one.
class BoardColumn
{
public:
    static BoardColumn stage(TaskStage stage) { return BoardColumn(stage); }
    static BoardColumn done() { return BoardColumn(std::nullopt); }

    // The column a task is filed under: finished tasks in done, else their
    // stage, an unknown or missing stage in backlog.
    explicit BoardColumn(const TaskItem &task);

    // To do, In progress, Review, Done: every list of columns keeps this order.
    static const QList<BoardColumn> &all();

    bool isDone() const { return !m_stage; }
    std::optional<TaskStage> taskStage() const { return m_stage; }
    QString id() const;
    QString title() const;

    friend bool operator==(const BoardColumn &, const BoardColumn &) = default;

private:
    explicit BoardColumn(std::optional<TaskStage> stage)
        : m_stage(stage)
    {
    }

    std::optional<TaskStage> m_stage;
};

size_t qHash(const BoardColumn &column, size_t seed = 0) noexcept;

} // namespace quorell
