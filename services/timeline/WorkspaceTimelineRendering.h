#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

class QTimeZone;

namespace quorell {

class ChatTimelineEntry;
struct EnhancedChatMessage;
struct MessageBubbleViewModel;

// The rules a thread timeline applies while it lays out its rows, and that
// the timeline builder applies to a thread's messages. Pure functions.
namespace WorkspaceTimelineRendering {

// The start of the day (in zone) whose separator goes before entry index, or
// none: only a message entry gets one, the first dated message always, a
// later one when its day differs from the nearest dated message before it.
// An undated first message counts as now.
std::optional<QDateTime> dateSeparatorDate(qsizetype index, const QList<ChatTimelineEntry> &entries,
    const QTimeZone &zone, const QDateTime &now);

std::optional<QString> lastMessageEntryId(const QList<ChatTimelineEntry> &entries);
// The last status line, artifact, asset, hand-off, fan-out or system status row.
std::optional<QString> lastCardEntryId(const QList<ChatTimelineEntry> &entries);

// Asset cards shown folded: a decided proposal's, or one of no proposal that
// more than 20 messages followed or that is older than an hour at now (when
// the thread was opened).
QSet<QString> settledAssetEntryIds(const QList<ChatTimelineEntry> &entries, const QDateTime &now);

// The row a jump to the turn lands on: its first status line, else its first
// hand-off row.
std::optional<QString> jumpTargetEntryId(const QString &turnId, const QList<ChatTimelineEntry> &entries);

// Whether an assistant message with visible content that is neither
// intermediate nor an answer into a running turn follows the last user
// message with visible content (any message, when there is none).
bool hasAnswerAfterLastUserMessage(const QList<ChatTimelineEntry> &entries);
bool hasAnswerAfterLastUserMessage(const QList<EnhancedChatMessage> &messages);

QString messageRole(const EnhancedChatMessage &message);
QString messageRole(const MessageBubbleViewModel &message);
bool isSuppressedAnswer(const EnhancedChatMessage &message);
bool isSuppressedAnswer(const MessageBubbleViewModel &message);

// Whether the timeline builder shows the message: not the assistant's answer
// of the hidden turn, and with text, an attachment, an image or a generated
// file.
bool isVisibleMessage(const EnhancedChatMessage &message, const std::optional<QString> &hiddenAnswerTurnId = {});

} // namespace WorkspaceTimelineRendering

} // namespace quorell
