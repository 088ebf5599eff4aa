#pragma once

#include "models/tasks/TaskMention.h"
#include "ui/tasks/KeyedRows.h"
#include "ui/tasks/MentionsSection.h"

namespace quorell {

class AppMentionGroup;
class Clock;
class MentionNoteRow;

// The mentions in the user's connected apps on the tasks page: one group per
// app, in the order of the apps' keys, and a row when the whole check
// failed. Hidden while there is nothing to tell. Every "Try Again" checks
// all the apps again.
class AppMentionsSection final : public MentionsSection
{
    Q_OBJECT

public:
    using Callbacks = MentionCallbacks<TaskMention>;

    AppMentionsSection(const MentionSectionsModel &model, const Clock &clock, Callbacks callbacks,
        QWidget *parent = nullptr);

private:
    void redraw() override;

    const Clock &m_clock;
    Callbacks m_callbacks;
    KeyedRows<AppMentionGroup> m_groups;
    MentionNoteRow *m_failed;
};

} // namespace quorell
