#pragma once

#include "models/slack/SlackMention.h"
#include "ui/tasks/MentionRow.h"

namespace quorell {

// One Slack message that mentions the user, with "Open in Slack" when it has
// a link. Object name "slack-mention:<key>".
class SlackMentionRow final : public MentionRowOf<SlackMention>
{
    Q_OBJECT

public:
    using MentionRowOf::MentionRowOf;
};

// The key of the mention's row among the rows of its kind, and what the row
// shows at now.
inline QString mentionRowKey(const SlackMention &mention)
{
    return mention.key;
}
MentionRowLook mentionRowLook(const SlackMentionRowFields &fields, const QDateTime &now);

} // namespace quorell
