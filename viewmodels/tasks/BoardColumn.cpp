/*
 * Files a task under a board column and gives each column its id, title and hash. A column is an
 * optional stage, and the empty optional stands for the finished column, so equality, id and hash
 * all rest on that one field.
 */
#include "viewmodels/tasks/BoardColumn.h"

#include "base/json/RawValue.h"

namespace quorell {

namespace {

// Status wins over stage: a task with status "closed" and a review stage lands in done. The
// comparison is case-sensitive.
bool boardColumnIsFinished(const TaskItem &task)
{
    return task.status == QStringLiteral("done") || task.status == QStringLiteral("closed");
}

} // namespace

BoardColumn::BoardColumn(const TaskItem &task)
    : m_stage(boardColumnIsFinished(task)
            ? std::nullopt
            : std::optional<TaskStage>(
                json::fromRawValue<TaskStage>(task.payload.stage.value_or(QString())).value_or(TaskStage::backlog)))
{
}

const QList<BoardColumn> &BoardColumn::all()
{
    // Built once on the first call; callers share the same list by reference.
    static const QList<BoardColumn> columns{stage(TaskStage::backlog), stage(TaskStage::inProgress),
        stage(TaskStage::review), done()};
    return columns;
}

QString BoardColumn::id() const
{
    return m_stage ? QString(json::rawValue(*m_stage)) : QStringLiteral("done");
}

QString BoardColumn::title() const
{
    if (!m_stage)
        return QStringLiteral("Done");
    switch (*m_stage) {
    case TaskStage::backlog:
        return QStringLiteral("To do");
    case TaskStage::inProgress:
        return QStringLiteral("In progress");
    case TaskStage::review:
        return QStringLiteral("Review");
    }
    return {};
}

size_t qHash(const BoardColumn &column, size_t seed) noexcept
{
    // The leading 1 or 0 keeps done apart from the stages. Equal columns have equal ids, so they
    // hash alike, as QHash requires.
    return column.isDone() ? qHashMulti(seed, 1) : qHashMulti(seed, 0, column.id());
}

} // namespace quorell
