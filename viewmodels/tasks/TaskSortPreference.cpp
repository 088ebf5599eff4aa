#include "viewmodels/tasks/TaskSortPreference.h"

#include "base/json/RawValue.h"
#include "platform/defaults/UserDefaults.h"

namespace quorell {

TaskSortPreference::TaskSortPreference(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // Another writer of the key (a second window's preference) re-sorts here too.
    connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString &changedKey) {
        if (changedKey == key)
            Q_EMIT changed();
    });
}

TaskSort TaskSortPreference::sort() const
{
    const std::optional<QString> stored = m_defaults.string(key);
    if (!stored)
        return TaskSort::dueDate;
    return json::fromRawValue<TaskSort>(*stored).value_or(TaskSort::dueDate);
}

void TaskSortPreference::setSort(TaskSort sort)
{
    if (m_defaults.string(key) == QString(json::rawValue(sort)))
        return;
    m_defaults.setString(key, json::rawValue(sort));
}

} // namespace quorell
