#pragma once

#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnReplies.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/DispatchRows.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace quorell {

class ChatTimelineBuilder;

// Turns what the backend reports about a thread (its canonical events, its
// turn activity and its active-turn summaries) into the turn, message order
// and content of its timeline. Every operation is a pure function of its
// arguments: it never fails, and an event that lacks a value or contradicts
// itself contributes nothing. Events are given as the thread's canonical
// events (canonicalThreadEvents).
struct ChatTimelineBackendMapper
{
    std::shared_ptr<const ChatTimelineBuilder> builder{};

    // Turns (ChatTimelineBackendMapperTurns.cpp).

    // The turn that the latest turn event describes, or none.
    static std::optional<ChatTimelineTurnInput> turnFromThreadEvents(const QList<ThreadsAPI::ThreadEvent> &events);
    // The summary the thread's timeline shows: waiting for the person first,
    // then active, then the newest version.
    static std::optional<TurnsAPI::ActiveTurnSummary> currentActiveTurn(const QString &threadId,
        const QList<TurnsAPI::ActiveTurnSummary> &summaries);
    // A summary's turn, without its answer text.
    static ChatTimelineTurnInput turnFromActiveTurn(const TurnsAPI::ActiveTurnSummary &summary);
    // The turn that the thread's latest turn activity describes; none unless
    // enabled.
    static std::optional<ChatTimelineTurnInput> turnFromActivity(const QList<TurnsAPI::ThreadActivityEvent> &events,
        const QString &threadId, bool enabled);
    // The messages in the order of their "message.created" events; messages
    // without one keep their place between their neighbours.
    static QList<EnhancedChatMessage> messagesInCreationOrder(const QList<EnhancedChatMessage> &messages,
        const QList<ThreadsAPI::ThreadEvent> &events);
    // The sequence number of each created message's first event, by trimmed id.
    static QHash<QString, qint64> messageAnchors(const QList<ThreadsAPI::ThreadEvent> &events);
    // The messages in creation order, and whether messages appended to them
    // that no event anchors would follow them all, in their own order: then
    // the order of the longer list is this one with them appended. Messages
    // given in creation order are given back as they came, which keepsOrder
    // tells, so that a caller can keep sharing its own list.
    struct CreationOrder
    {
        QList<EnhancedChatMessage> messages{};
        bool appendsComeLast{false};
        bool keepsOrder{false};
    };
    static CreationOrder creationOrder(const QList<EnhancedChatMessage> &messages,
        const QHash<QString, qint64> &anchors);
    // The sort position of each message, by index, given each created message's
    // sequence number by trimmed id.
    static QList<double> messagePositions(const QList<EnhancedChatMessage> &messages,
        const QHash<QString, qint64> &anchors);

    // Content (ChatTimelineBackendMapperContent.cpp), each in event order.

    static QList<GeneratedFile> generatedFilesFromThreadEvents(const QList<ThreadsAPI::ThreadEvent> &events);
    // One card per opened proposal, and one per asset created without one.
    static QList<AssetTimelineCardViewModel> assetCardsFromThreadEvents(const QList<ThreadsAPI::ThreadEvent> &events);
    static QList<HandoffDispatchTimelineViewModel> handoffsFromThreadEvents(
        const QList<ThreadsAPI::ThreadEvent> &events);
    static QList<FanoutDispatchTimelineViewModel> fanoutsFromThreadEvents(const QList<ThreadsAPI::ThreadEvent> &events);
    // The content keys ("message:", "asset:", "handoff:", "fanout:") the
    // events name, in the server's order, each once, with when the server
    // recorded each; assets as assetCardsFromThreadEvents gives them for the
    // same events.
    struct EventContentOrder
    {
        QStringList keys{};
        // Each key, with when its event was recorded (an invalid date for an
        // event that tells none).
        QHash<QString, QDateTime> recordedAt{};
    };
    static EventContentOrder eventContentOrder(const QList<ThreadsAPI::ThreadEvent> &events,
        const QList<AssetTimelineCardViewModel> &assets);
    // Those keys with the messages that have no event merged in beside their
    // neighbours (a newest one after the content recorded before it was
    // made). messages as messagesInCreationOrder gives them.
    static QStringList contentOrderWithMessages(const EventContentOrder &eventOrder,
        const QList<EnhancedChatMessage> &messages);
    // The keys contentOrderWithMessages adds to order, made with
    // orderedMessages, once appended (no event names any) follow them: each
    // at the order's end, when they all go there; none when one goes
    // elsewhere, or its id is one isListed says the order names already.
    static std::optional<QStringList> appendedMessageKeys(const EventContentOrder &eventOrder,
        std::span<const QString> order, std::span<const EnhancedChatMessage> orderedMessages,
        std::span<const EnhancedChatMessage> appended, const std::function<bool(const QString &id)> &isListed);
    // Both at once.
    static QStringList contentOrderFromThreadEvents(const QList<ThreadsAPI::ThreadEvent> &events,
        const QList<EnhancedChatMessage> &messages, const QList<AssetTimelineCardViewModel> &assets);
};

} // namespace quorell
