#pragma once

#include "ui/tasks/AccessibleActionRow.h"
#include "viewmodels/tasks/MentionSections.h"

#include <functional>

namespace quorell {

class Clock;
class MentionRowBody;

// One item of a connected app that mentions the user, with "Mine" and "Not
// Mine" and a link to the item; GitHub items show their title too. Inert
// while the answer is in flight. Object name "task-mention:<app>:<key>".
class TaskMentionRow final : public AccessibleActionRow
{
    Q_OBJECT

public:
    using Fields = TaskMentionRowFields;
    // True for "Mine"; the row's mention is the one shown when it is called.
    using OnAnswer = std::function<void(bool mine)>;

    TaskMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent = nullptr);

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
