/*
 * Answers questions about a thread's rows: where a day separator goes, which row is last of its
 * kind, which asset cards are folded, where a jump lands and whether an answer has come. The
 * templates do the walking and the public functions choose the entry types. The answer check runs
 * one walk over both rows and builder messages, joined by the messageRole and isSuppressedAnswer
 * overloads. Nothing is kept between calls; the time and zone come in as arguments.
 */
#include "services/timeline/WorkspaceTimelineRendering.h"

#include "base/text/Whitespace.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/MessageBubbleViewModel.h"

#include <QtCore/QTimeZone>

#include <algorithm>
#include <functional>
#include <variant>

namespace quorell::WorkspaceTimelineRendering {

namespace {

// In milliseconds, as msecsTo counts. Both limits must be exceeded: a card exactly one hour old
// with exactly 20 later messages is not settled yet.
constexpr qint64 settledAgeMsecs = 3600 * 1000;
constexpr qint64 settledLaterMessages = 20;

// The id of the last entry whose case is one of Cases.
template <typename... Cases>
std::optional<QString> lastEntryIdOf(const QList<ChatTimelineEntry> &entries)
{
    // Walks from the end, so the first match is the last such entry.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if ((it->holds<Cases>() || ...))
            return it->id();
    }
    return std::nullopt;
}

// The id of the first entry of the case whose turnId is turnId.
template <typename Case>
std::optional<QString> firstEntryIdOfTurn(const QString &turnId, const QList<ChatTimelineEntry> &entries)
{
    for (const ChatTimelineEntry &entry : entries) {
        if (const auto *row = entry.as<Case>(); row && row->turnId == turnId)
            return row->id;
    }
    return std::nullopt;
}

// Makes roles comparable: " Assistant\n" becomes "assistant".
QString foldedRole(const QString &role)
{
    return text::trimWhitespaceAndNewlines(role).toLower();
}

template <typename List>
bool hasAny(const SharedOptional<List> &list)
{
    // An unset list and an empty one both count as nothing to show.
    return list && !list->isEmpty();
}

bool hasVisibleBubbleContent(const MessageBubbleViewModel &message)
{
    return !text::isBlank(message.content) || hasAny(message.attachments) || hasAny(message.images);
}

// One walk for timeline entries and builder messages: back to the last user
// message with visible content, then forward for a real answer.
template <typename Message>
bool answerFollowsLastUserMessage(const QList<const Message *> &messages,
    const std::function<bool(const Message &)> &hasVisibleContent)
{
    // Stays 0 when no user message qualifies, so the whole list is searched. For user "hi",
    // assistant "ok", user "  ", the blank message is passed over, this becomes 1, and "ok" counts
    // as the answer.
    qsizetype firstAfter = 0;
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const Message &message = *messages.at(i);
        if (foldedRole(messageRole(message)) == QLatin1String("user") && hasVisibleContent(message)) {
            firstAfter = i + 1;
            break;
        }
    }
    // A suppressed or blank assistant message does not end the search; a later real one still
    // counts. When the user message is the last one, the range is empty and the result is false.
    return std::any_of(messages.cbegin() + firstAfter, messages.cend(), [&](const Message *message) {
        return foldedRole(messageRole(*message)) == QLatin1String("assistant") && hasVisibleContent(*message)
            && !isSuppressedAnswer(*message);
    });
}

} // namespace

std::optional<QDateTime> dateSeparatorDate(qsizetype index, const QList<ChatTimelineEntry> &entries,
    const QTimeZone &zone, const QDateTime &now)
{
    if (index < 0 || index >= entries.size())
        return std::nullopt;
    const auto *message = entries.at(index).as<MessageBubbleViewModel>();
    if (!message)
        return std::nullopt;
    std::optional<QDateTime> earlier;
    // Undated messages and other rows leave earlier unset, so the walk goes on past them to the
    // nearest dated message.
    for (qsizetype i = index - 1; i >= 0 && !earlier; --i) {
        if (const auto *previous = entries.at(i).as<MessageBubbleViewModel>())
            earlier = previous->createdAt;
    }
    // The day depends on the zone: 23:30 UTC on 1 May is already 2 May at UTC+1.
    const QDate day = message->createdAt.value_or(now).toTimeZone(zone).date();
    if (!earlier)
        return day.startOfDay(zone);
    if (!message->createdAt || day == earlier->toTimeZone(zone).date())
        return std::nullopt;
    // startOfDay rather than 00:00, because in some zones a clock change skips midnight.
    return day.startOfDay(zone);
}

std::optional<QString> lastMessageEntryId(const QList<ChatTimelineEntry> &entries)
{
    return lastEntryIdOf<MessageBubbleViewModel>(entries);
}

std::optional<QString> lastCardEntryId(const QList<ChatTimelineEntry> &entries)
{
    return lastEntryIdOf<TurnStatusLineViewModel, ArtifactCardViewModel, AssetTimelineCardViewModel,
        HandoffDispatchTimelineViewModel, FanoutDispatchTimelineViewModel, SystemStatusCardViewModel>(entries);
}

QSet<QString> settledAssetEntryIds(const QList<ChatTimelineEntry> &entries, const QDateTime &now)
{
    QSet<QString> settled;
    for (const ChatTimelineEntry &entry : entries) {
        const auto *card = entry.as<AssetTimelineCardViewModel>();
        if (!card)
            continue;
        // With a proposal only its status decides, and a missing status leaves the card open,
        // however old it is. Without one, 21 later messages are enough; an undated card can settle
        // by that count alone.
        const bool isSettled = card->proposalId
            ? card->proposalStatus && *card->proposalStatus != AssetProposalStatus::open
            : card->laterMessageCount > settledLaterMessages
                || (card->createdAt && card->createdAt->msecsTo(now) > settledAgeMsecs);
        if (isSettled)
            settled.insert(card->id);
    }
    return settled;
}

std::optional<QString> jumpTargetEntryId(const QString &turnId, const QList<ChatTimelineEntry> &entries)
{
    // Searched through the whole list first, so a status line wins even when a hand-off row of the
    // same turn stands above it.
    if (auto statusLine = firstEntryIdOfTurn<TurnStatusLineViewModel>(turnId, entries))
        return statusLine;
    return firstEntryIdOfTurn<HandoffDispatchTimelineViewModel>(turnId, entries);
}

bool hasAnswerAfterLastUserMessage(const QList<ChatTimelineEntry> &entries)
{
    // Points into entries, which is not changed during the call. Cards are left out, so they
    // neither count as answers nor interrupt the walk.
    QList<const MessageBubbleViewModel *> messages;
    for (const ChatTimelineEntry &entry : entries) {
        if (const auto *message = entry.as<MessageBubbleViewModel>())
            messages.append(message);
    }
    return answerFollowsLastUserMessage<MessageBubbleViewModel>(messages, hasVisibleBubbleContent);
}

bool hasAnswerAfterLastUserMessage(const QList<EnhancedChatMessage> &messages)
{
    QList<const EnhancedChatMessage *> pointers;
    pointers.reserve(messages.size());
    for (const EnhancedChatMessage &message : messages)
        pointers.append(&message);
    // The lambda supplies the default second argument, which a plain function pointer would lose,
    // so no turn is hidden here. The template argument is spelled out because it cannot be deduced
    // from a lambda.
    return answerFollowsLastUserMessage<EnhancedChatMessage>(pointers,
        [](const EnhancedChatMessage &message) { return isVisibleMessage(message); });
}

// The shared walk reads roles through this overload pair; another message type would need its own
// messageRole and isSuppressedAnswer.
QString messageRole(const EnhancedChatMessage &message)
{
    return message.role;
}

QString messageRole(const MessageBubbleViewModel &message)
{
    return message.role;
}

bool isSuppressedAnswer(const EnhancedChatMessage &message)
{
    return message.isIntermediate || message.origin->answersSentIntoRun;
}

bool isSuppressedAnswer(const MessageBubbleViewModel &message)
{
    return message.isIntermediate || message.origin->answersSentIntoRun;
}

bool isVisibleMessage(const EnhancedChatMessage &message, const std::optional<QString> &hiddenAnswerTurnId)
{
    // Comes before the content checks, so the hidden answer stays out even with text or files.
    // Without a hidden turn this test is skipped.
    if (hiddenAnswerTurnId && message.role == QLatin1String("assistant") && message.turnId == hiddenAnswerTurnId)
        return false;
    if (!text::isBlank(message.content))
        return true;
    return hasAny(message.attachments) || hasAny(message.images) || hasAny(message.generatedFiles);
}

} // namespace quorell::WorkspaceTimelineRendering
