#pragma once

#include "models/slack/SlackMention.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quorell {

class Clock;
class MentionNoteRow;
class ReachedRows;
class SlackMentionsStore;

// "Mentions in Slack" on the tasks page: the store's mentions, and a note when
// the last check missed some or failed. Hidden while the store holds no
// mention and nothing went wrong. Follows the store as it changes; a row is
// made once the view reaches it (ReachedRows).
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

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();
    // A row's answer, for the mention of key as the store holds it then.
    std::function<void(bool mine)> answering(const QString &key) const;

    const SlackMentionsStore &m_store;
    const Clock &m_clock;
    Callbacks m_callbacks;
    MentionWyrleNames m_names;
    QVBoxLayout *m_layout;
    QLabel *m_heading;
    ReachedRows *m_rows;
    MentionNoteRow *m_note;
};

} // namespace quorell
