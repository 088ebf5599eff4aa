#pragma once

#include "models/tasks/TaskMention.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// One item of a connected app that mentions the user, with "Mine" and "Not
// Mine" and a link to the item. Inert while the answer is in flight. Object
// name "task-mention:<app>:<key>".
class TaskMentionRow final : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        TaskMention mention{};
        // None hides it from the caption.
        std::optional<QString> wyrleName{};
        bool isAnswering = false;
        bool answerFailed = false;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // True for "Mine"; the row's mention is the one shown when it is called.
    using OnAnswer = std::function<void(bool mine)>;

    TaskMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }
    void setFields(Fields fields);

private:
    const Clock &m_clock;
    OnAnswer m_onAnswer;
    Fields m_fields;
};

} // namespace quorell
