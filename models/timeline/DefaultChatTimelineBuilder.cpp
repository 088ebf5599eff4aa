#include "models/timeline/DefaultChatTimelineBuilder.h"

#include "base/text/Whitespace.h"
#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/LiveTurnStatusLine.h"
#include "models/timeline/StableLocalID.h"
#include "models/timeline/TimelineCards.h"
#include "models/timeline/TimelineEntryIdentity.h"
#include "models/timeline/TimelineMessages.h"
#include "models/timeline/TurnReceipt.h"
#include "models/turn/TurnStatusLine.h"

#include <QtCore/QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorell {
namespace {

const QString assistantRole = QStringLiteral("assistant");

// A content group: its entries are [begin, end) of the builder's entry pool.
struct ContentGroup
{
    QString key;
    qsizetype begin;
    qsizetype end;
};

// The groups' entries in one list, so that a thread of thousands of messages
// does not make thousands of small lists.
class ContentGroups
{
public:
    void add(const QString &key, QList<ChatTimelineEntry> &&entries)
    {
        const qsizetype begin = m_entries.size();
        m_entries.append(std::move(entries));
        m_groups.push_back({key, begin, m_entries.size()});
    }
    void add(const QString &key, ChatTimelineEntry &&entry)
    {
        const qsizetype begin = m_entries.size();
        m_entries.append(std::move(entry));
        m_groups.push_back({key, begin, m_entries.size()});
    }

    // The groups named in order first, by their first place there; the rest
    // after them as they were added.
    void sortBy(const QStringList &order)
    {
        if (order.isEmpty())
            return;
        QHash<QString, qsizetype> indexByKey;
        indexByKey.reserve(order.size());
        // A key named twice keeps its first index.
        for (qsizetype i = order.size() - 1; i >= 0; --i)
            indexByKey[order[i]] = i;
        std::vector<std::pair<qsizetype, qsizetype>> ranks(m_groups.size());
        for (std::size_t position = 0; position < m_groups.size(); ++position) {
            const auto found = indexByKey.constFind(m_groups[position].key);
            ranks[position] = found != indexByKey.cend() ? std::pair{qsizetype(0), *found}
                                                         : std::pair{qsizetype(1), qsizetype(position)};
        }
        std::vector<std::size_t> sorted(m_groups.size());
        std::iota(sorted.begin(), sorted.end(), std::size_t(0));
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&ranks](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
        std::vector<ContentGroup> reordered;
        reordered.reserve(m_groups.size());
        for (const std::size_t index : sorted)
            reordered.push_back(m_groups[index]);
        m_groups = std::move(reordered);
    }

    QList<ChatTimelineEntry> flattened() const
    {
        QList<ChatTimelineEntry> list;
        list.reserve(m_entries.size());
        for (const ContentGroup &group : m_groups) {
            for (qsizetype i = group.begin; i < group.end; ++i)
                list.append(m_entries[i]);
        }
        return list;
    }

private:
    QList<ChatTimelineEntry> m_entries;
    std::vector<ContentGroup> m_groups;
};

// The input's turn while it is live: unsettled, and either still running or
// finished without an answer already shown.
const ChatTimelineTurnInput *effectiveLiveTurn(const ChatTimelineBuilderInput &input)
{
    if (!input.turn || input.turn->isSettled)
        return nullptr;
    if (!input.turn->rendererState.isTerminal)
        return &*input.turn;
    return hasAnswerAfterLastUserMessage(input.messages, std::nullopt) ? nullptr : &*input.turn;
}

struct Receipts
{
    QHash<QString, TurnReceipt> byTurnId;
    QHash<QString, TurnReceipt> byMessageId;

    explicit Receipts(const QList<WorkTrace> &traces)
    {
        for (const WorkTrace &trace : traces) {
            if (!trace.finishedAt)
                continue;
            const std::optional<TurnReceipt> receipt = TurnReceipt::fromTrace(trace);
            if (!receipt)
                continue;
            for (const QString &turnId : trace.turnIds)
                byTurnId.insert(turnId, *receipt);
            if (trace.answerMessageId)
                byMessageId.insert(*trace.answerMessageId, *receipt);
        }
    }

    std::optional<TurnReceipt> of(const EnhancedChatMessage &message) const
    {
        if (message.turnId) {
            const auto found = byTurnId.constFind(*message.turnId);
            if (found != byTurnId.cend())
                return *found;
        }
        const auto found = byMessageId.constFind(message.id);
        if (found != byMessageId.cend())
            return *found;
        return std::nullopt;
    }
};

ChatTimelineEntry streamingBubble(const ChatTimelineBuilderInput &input, const ChatTimelineTurnInput &turn,
                                  const QString &liveText)
{
    const QString key = stableTurnKey(turn);
    MessageBubbleViewModel bubble;
    bubble.id = QStringLiteral("message:streaming:") + key;
    bubble.messageId = QStringLiteral("streaming:") + key;
    bubble.threadId = input.threadId;
    bubble.role = assistantRole;
    bubble.content = liveText;
    bubble.agentRole = turn.agentDisplayName;
    bubble.authorType = QStringLiteral("agent");
    bubble.isIntermediate = true;
    bubble.isStreaming = !turn.rendererState.isTerminal;
    return ChatTimelineEntry{std::move(bubble)};
}

// Each record goes just before the first message created strictly after it
// was answered, else at the end. Records are no messages, so every search
// sees the messages as they were: one pass over prefix maxima of the dates.
QList<ChatTimelineEntry> withRecordsByTime(QList<ChatTimelineEntry> &&entries, const QList<ApprovalRecord> &records)
{
    if (records.isEmpty())
        return std::move(entries);
    std::vector<qsizetype> messageIndexes;
    std::vector<QDateTime> latestSoFar;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto *bubble = std::get_if<MessageBubbleViewModel>(&entries[i].value);
        if (!bubble || !bubble->createdAt)
            continue;
        if (latestSoFar.empty() || *bubble->createdAt > latestSoFar.back()) {
            messageIndexes.push_back(i);
            latestSoFar.push_back(*bubble->createdAt);
        }
    }
    QHash<qsizetype, QList<ChatTimelineEntry>> before;
    QList<ChatTimelineEntry> atEnd;
    for (const ApprovalRecord &record : records) {
        const auto later = std::upper_bound(latestSoFar.begin(), latestSoFar.end(), record.answeredAt);
        if (later == latestSoFar.end())
            atEnd.append(approvalRecordEntry(record));
        else
            before[messageIndexes[std::size_t(later - latestSoFar.begin())]].append(approvalRecordEntry(record));
    }
    QList<ChatTimelineEntry> placed;
    placed.reserve(entries.size() + records.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto found = before.constFind(i);
        if (found != before.cend())
            placed.append(*found);
        placed.append(std::move(entries[i]));
    }
    placed.append(std::move(atEnd));
    return placed;
}

ChatTimelineEntry systemStatusEntry(const SystemStatusCardViewModel &status)
{
    if (!text::isBlank(status.statusKey))
        return ChatTimelineEntry{status};
    const QString key = stableLocalID(QStringLiteral("local-system-status"), {status.title, status.message});
    return ChatTimelineEntry{SystemStatusCardViewModel::make(key, status.displayState, status.title, status.message,
                                                             status.isFixtureOnlyPreview)};
}

} // namespace

QList<ChatTimelineEntry> DefaultChatTimelineBuilder::build(const ChatTimelineBuilderInput &input) const
{
    const ChatTimelineTurnInput *const live = effectiveLiveTurn(input);
    const bool hasBlockingStatus = std::any_of(input.systemStatuses.cbegin(), input.systemStatuses.cend(),
                                               [](const SystemStatusCardViewModel &s) { return s.isBlocking; });
    std::optional<QString> liveText;
    if (live) {
        liveText = hasBlockingStatus && live->rendererState.isTerminal ? QString()
                                                                       : publishableSegmentText(live->rendererState);
    }
    const Receipts receipts(input.traces);
    ApprovalPool approvals(input.approvalRecords);

    ContentGroups groups;
    bool someMessageIsLive = false;
    std::optional<QString> liveEntryId;
    for (const EnhancedChatMessage &message : input.messages) {
        const bool isAssistant = message.role == assistantRole;
        if (isAssistant && message.isIntermediate) {
            QList<ChatTimelineEntry> files = generatedFileCards(message.generatedFiles);
            if (!files.isEmpty())
                groups.add(QStringLiteral("message:") + message.id, std::move(files));
            continue;
        }
        const bool isMember = live && belongsToLiveTurn(*live, message, liveText);
        someMessageIsLive = someMessageIsLive || isMember;
        MessageBubbleViewModel bubble = isMember ? makeMessageBubble(message, liveText, !live->rendererState.isTerminal)
                                                 : makeMessageBubble(message, std::nullopt, false);
        if (isAssistant)
            bubble.receipt = receipts.of(message);
        ChatTimelineEntry entry{std::move(bubble)};
        const QString key = entry.id();
        if (isMember && !liveText->isEmpty())
            liveEntryId = key;

        QList<ChatTimelineEntry> entries;
        if (isAssistant)
            entries = takeApprovalRecordEntries(message.turnId, approvals);
        if (!isMember || !liveText->isEmpty())
            entries.append(std::move(entry));
        entries.append(generatedFileCards(message.generatedFiles));
        groups.add(key, std::move(entries));
    }
    for (const AssetTimelineCardViewModel &asset : input.assets)
        groups.add(asset.id, ChatTimelineEntry{asset});
    for (const HandoffDispatchTimelineViewModel &handoff : input.handoffs)
        groups.add(handoff.id, ChatTimelineEntry{handoff});
    for (const FanoutDispatchTimelineViewModel &fanout : input.fanouts)
        groups.add(fanout.id, ChatTimelineEntry{fanout});
    groups.sortBy(input.canonicalContentOrder);

    QList<ChatTimelineEntry> list = groups.flattened();
    list.append(generatedFileCards(input.generatedFiles));

    if (live && !someMessageIsLive && !liveText->isEmpty()) {
        list.append(streamingBubble(input, *live, *liveText));
        liveEntryId = list.constLast().id();
    }

    if (input.turn) {
        const ChatTimelineTurnInput &turn = *input.turn;
        QList<ChatTimelineEntry> turnEntries = takeApprovalRecordEntries(turn.turnId, approvals);
        if (!turn.isSettled) {
            TurnStatusLineViewModel line = makeStatusLine(turn);
            std::optional<QString> liveTurnId;
            if (live)
                liveTurnId = live->turnId;
            if (isStatusLineShown(line, hasBlockingStatus, liveText, liveTurnId, input.messages))
                turnEntries.append(ChatTimelineEntry{std::move(line)});
        }
        qsizetype place = list.size();
        if (liveEntryId) {
            const auto found = std::find_if(list.cbegin(), list.cend(), [&liveEntryId](const ChatTimelineEntry &e) {
                return e.id() == *liveEntryId;
            });
            place = found - list.cbegin();
        }
        for (ChatTimelineEntry &entry : turnEntries)
            list.insert(place++, std::move(entry));
        for (const RunArtifact &artifact : turn.rendererState.artifacts)
            list.append(runArtifactCard(artifact));
    }

    list = withRecordsByTime(std::move(list), approvals.remaining());
    for (const SystemStatusCardViewModel &status : input.systemStatuses)
        list.append(systemStatusEntry(status));
    return dedupedByEntryID(list);
}

} // namespace quorell
