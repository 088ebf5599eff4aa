#pragma once

#include "models/slack/SlackMention.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class Clock;
class SlackMentionsStore;

// "Mentions in Slack" on the tasks page: the store's mentions, and a note when
// the last check missed some or failed. Shows nothing while the store holds
// no mention and nothing went wrong. Follows the store as it changes.
class SlackMentionsSection final : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(SlackMention mention, bool mine)> onAnswer;
        // "Try Again" after a failed check.
        std::function<void()> onCheckAgain;
    };

    SlackMentionsSection(const SlackMentionsStore &store, const Clock &clock, Callbacks callbacks,
        QWidget *parent = nullptr);

    void setWyrleNames(MentionWyrleNames names);

private:
    void redraw();

    const SlackMentionsStore &m_store;
    const Clock &m_clock;
    Callbacks m_callbacks;
    MentionWyrleNames m_names;
};

} // namespace quorell
