#pragma once

#include "models/tasks/TaskMention.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class Clock;
class TaskMentionsStore;

// The mentions in the user's connected apps on the tasks page: one group per
// app ("Mentions in GitHub", "Comments in Notion"...), in the order of the
// apps' keys, each with a note when that app could not be fully checked, and
// a row when the whole check failed. Shows nothing while there is nothing to
// tell. Follows the store as it changes.
class AppMentionsSection final : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(TaskMention mention, bool mine)> onAnswer;
        // Every "Try Again": checks all the apps again.
        std::function<void()> onCheckAgain;
    };

    AppMentionsSection(const TaskMentionsStore &store, const Clock &clock, Callbacks callbacks,
        QWidget *parent = nullptr);

    void setWyrleNames(MentionWyrleNames names);

private:
    void redraw();

    const TaskMentionsStore &m_store;
    const Clock &m_clock;
    Callbacks m_callbacks;
    MentionWyrleNames m_names;
};

} // namespace quorell
