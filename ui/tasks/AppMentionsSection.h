#pragma once

#include "models/tasks/TaskMention.h"
#include "ui/tasks/KeyedRows.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace quorell {

class AppMentionGroup;
class Clock;
class MentionNoteRow;
class TaskMentionsStore;

// The mentions in the user's connected apps on the tasks page: one group per
// app, in the order of the apps' keys, and a row when the whole check
// failed. Hidden while there is nothing to tell. Follows the store as it
// changes.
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

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();

    const TaskMentionsStore &m_store;
    const Clock &m_clock;
    Callbacks m_callbacks;
    MentionWyrleNames m_names;
    QVBoxLayout *m_layout;
    KeyedRows<AppMentionGroup> m_groups;
    MentionNoteRow *m_failed;
};

} // namespace quorell
