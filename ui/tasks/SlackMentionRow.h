#pragma once

#include "ui/tasks/AccessibleActionRow.h"
#include "viewmodels/tasks/MentionSections.h"

#include <functional>

namespace quorell {

class Clock;
class MentionRowBody;

// One Slack message that mentions the user, with "Mine" and "Not Mine" and
// "Open in Slack" when it has a link. The row shows what it is given and
// reports the answer; it is inert while the answer is in flight. Object name
// "slack-mention:<key>".
class SlackMentionRow final : public AccessibleActionRow
{
    Q_OBJECT

public:
    using Fields = SlackMentionRowFields;
    // True for "Mine"; the row's mention is the one shown when it is called.
    using OnAnswer = std::function<void(bool mine)>;

    SlackMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }
    // Redraws from fields and the clock's now.
    void setFields(Fields fields);

private:
    void answer(bool mine) const;

    const Clock &m_clock;
    OnAnswer m_onAnswer;
    MentionRowBody *m_body;
    Fields m_fields;
};

} // namespace quorell
