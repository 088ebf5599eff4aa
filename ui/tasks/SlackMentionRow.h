#pragma once

#include "models/slack/SlackMention.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// One Slack message that mentions the user, with "Mine" and "Not Mine". The
// row shows what it is given and reports the answer; it is inert while the
// answer is in flight. Object name "slack-mention:<key>".
class SlackMentionRow final : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        SlackMention mention{};
        // None hides it from the caption.
        std::optional<QString> wyrleName{};
        bool isAnswering = false;
        bool answerFailed = false;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // True for "Mine"; the row's mention is the one shown when it is called.
    using OnAnswer = std::function<void(bool mine)>;

    SlackMentionRow(const Clock &clock, OnAnswer onAnswer, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }
    void setFields(Fields fields);

private:
    const Clock &m_clock;
    OnAnswer m_onAnswer;
    Fields m_fields;
};

} // namespace quorell
