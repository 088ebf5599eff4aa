#pragma once

#include "models/slack/SlackMention.h"
#include "ui/tasks/MentionsSection.h"

class QLabel;

namespace quorell {

class Clock;
class MentionNoteRow;
class ReachedRows;

// "Mentions in Slack" on the tasks page: the Slack store's mentions, and a note when
// the last check missed some or failed. Hidden while the store holds no
// mention and nothing went wrong. A row is made once the view reaches it
// (ReachedRows).
class SlackMentionsSection final : public MentionsSection
{
    Q_OBJECT

public:
    using Callbacks = MentionCallbacks<SlackMention>;

    SlackMentionsSection(const MentionSectionsModel &model, const Clock &clock, Callbacks callbacks,
        QWidget *parent = nullptr);

private:
    void redraw() override;
    // A row's answer, for the mention of key as the store holds it then.
    void answer(const QString &key, bool mine) const;

    const Clock &m_clock;
    Callbacks m_callbacks;
    QLabel *m_heading;
    ReachedRows *m_rows;
    MentionNoteRow *m_note;
};

} // namespace quorell
