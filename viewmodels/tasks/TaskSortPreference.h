#pragma once

#include "models/tasks/TaskSort.h"

#include <QtCore/QObject>
#include <QtCore/QString>

namespace quorell {

class UserDefaults;

// The order every tasks page and the narrow on-me list sort by, kept under
// "tasks.sortOrder.v1". A stored text that names no order reads as the due
// date and stays stored until the user picks one. One object is shared by
// every reader, so a choice on one screen re-sorts them all. Main thread only.
class TaskSortPreference final : public QObject
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView key{"tasks.sortOrder.v1"};

    explicit TaskSortPreference(UserDefaults &defaults, QObject *parent = nullptr);

    TaskSort sort() const;
    void setSort(TaskSort sort);

Q_SIGNALS:
    void changed();

private:
    UserDefaults &m_defaults;
};

} // namespace quorell
