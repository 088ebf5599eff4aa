#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>

namespace quorell {

class ChatViewModel;
class AccessibilityAnnouncer;
class Clock;
class EnhancedChatJumpToTurn;
class EnhancedChatTimeline;
struct MessageBubbleServices;
class ThreadTimelineRow;
class ChatTimelineEntry;
struct QueuedMessage;

// What every row of one rendering is wired to.
struct TimelineRowWiring
{
    ChatViewModel &chat;
    EnhancedChatTimeline &timeline;
    EnhancedChatJumpToTurn &jump;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
    // The signed-in account's services of every message bubble.
    const MessageBubbleServices &bubbles;
    // The status line's way to this computer's local code files settings.
    std::function<void()> openLocalCodeFilesSettings;
    QSet<QString> collapsedAssetEntryIds;
    // Renders the timeline again after the current call (an expanded asset).
    std::function<void()> renderAgain;
};

// Gives the row the view of its entry's kind, made anew only when the kind
// of view changes, and hands it this rendering's inputs and actions: a
// message is a RichMessageBubble, status lines and local status
// rows are TurnStatusLineView and SystemStatusRow, an approval record an
// ApprovalRecordLine and an artifact an ArtifactCard (made anew when its
// entry changes, as neither takes new inputs), an asset entry the discussion
// card or its collapsed or deleted-proposal row, a hand-off a
// HandoffDispatchTimelineRow and a fan-out a FanoutDispatchTimelineRow.
void wireEntryView(ThreadTimelineRow &row, const ChatTimelineEntry &entry, const TimelineRowWiring &wiring);

// A queued message's QueuedMessageBubble, kept while the row shows it: Edit
// takes the message back into the composer, Remove deletes it from the queue.
void wireQueuedView(ThreadTimelineRow &row, const QueuedMessage &message, bool isNext, const TimelineRowWiring &wiring);

} // namespace quorell
