#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ChatTimelineTurnInput;
struct EnhancedChatMessage;
struct TurnStatusLineViewModel;

// The server's status word trimmed when it is not blank, else the render
// state's as stored.
QString effectiveTurnStatus(const ChatTimelineTurnInput &turn);

// The status line of a turn: who works, on what, and, while the turn waits
// for this computer, what happens next. Named by the turn's stable key.
TurnStatusLineViewModel makeStatusLine(const ChatTimelineTurnInput &turn);

// Whether the timeline shows the line of an unsettled turn. Waiting states
// always show; active ones only while nothing blocks and the last question is
// unanswered; a finished turn only while its outcome is not already told by a
// message.
bool isStatusLineShown(const TurnStatusLineViewModel &line, bool hasBlockingStatus,
    const std::optional<QString> &liveText, const std::optional<QString> &liveTurnId,
    const QList<EnhancedChatMessage> &messages);

} // namespace quorell
