#include "models/timeline/DefaultChatTimelineBuilder.h"

#include "base/text/Whitespace.h"
#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/LiveTurnStatusLine.h"
#include "models/timeline/MessageGroupMemo.h"
#include "models/timeline/MessageHistory.h"
#include "models/timeline/StableLocalID.h"
#include "models/timeline/TimelineCards.h"
#include "models/timeline/TimelineEntryIdentity.h"
#include "models/timeline/TimelineMessages.h"
#include "models/timeline/TurnReceipt.h"
#include "models/turn/TurnStatusLine.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace quorell {
namespace {

const QString assistantRole = QStringLiteral("assistant");
// How many entries ahead a copy of taken-over entries fetches.
constexpr qsizetype entryPrefetchDistance = 16;

// A content group: the entries [begin, end) of the list being built, and
// where it sorts: (0, its first place in the order), else (1, its position).
struct ContentGroup
{
    qsizetype begin;
    qsizetype end;
    std::pair<qsizetype, qsizetype> rank;
};

// The groups' entries in the one list the build returns, so that a thread of
// thousands of messages makes no list per message and no copy of the whole.
// Groups are remembered only when there is an order to sort them by.
class ContentGroups
{
public:
    // previous, when given, is spent of the index of its order.
    ContentGroups(const GrowingList<QString> &order, qsizetype capacity, MessageGroupMemo *previous)
        : m_order(order)
        , m_orderIsPrevious(isOrderOf(previous))
        , m_indexByKey(orderIndex(previous))
    {
        m_entries.reserve(capacity);
        if (!m_order.isEmpty())
            m_groups.reserve(std::size_t(capacity));
    }

    QList<ChatTimelineEntry> &entries() { return m_entries; }
    // The first place of each key of the order.
    const QHash<QString, qsizetype> &orderIndex() const { return m_indexByKey; }
    // Closes the group of the entries appended since begin, and gives its
    // first place in the order (-1 for none). A group of the previous build
    // under the same order brings its place along: no look-up.
    qsizetype close(const QString &key, qsizetype begin, std::optional<qsizetype> previousPlace = std::nullopt)
    {
        if (m_order.isEmpty())
            return -1;
        qsizetype place = -1;
        if (previousPlace && m_orderIsPrevious) {
            place = *previousPlace;
        } else {
            const auto found = m_indexByKey.constFind(key);
            place = found != m_indexByKey.cend() ? *found : -1;
        }
        const auto rank =
            place >= 0 ? std::pair{qsizetype(0), place} : std::pair{qsizetype(1), qsizetype(m_groups.size())};
        m_groups.push_back({begin, m_entries.size(), rank});
        if (place >= 0)
            m_namedEntries += m_entries.size() - begin;
        return place;
    }
    // A group of no message (an asset, a hand-off, a fan-out), added after
    // every message's.
    void add(const QString &key, ChatTimelineEntry &&entry)
    {
        const qsizetype begin = m_entries.size();
        m_entries.append(std::move(entry));
        if (close(key, begin) < 0)
            ++m_unnamedOthers;
    }
    // Where, once sorted, the groups of no message the order does not name
    // begin: every message's group stands before, and so would one more
    // message's that the order does not name.
    qsizetype messageGroupsEnd() const { return m_entries.size() - m_unnamedOthers; }
    // Where, once sorted, the groups the order does not name begin: one more
    // message's group named after every key of the order goes there.
    qsizetype namedGroupsEnd() const { return m_order.isEmpty() ? -1 : m_namedEntries; }

    // The entries, the groups named in the order first by their first place
    // there, the rest after them as they were added. The index of the order
    // is kept in nextMemo when given.
    QList<ChatTimelineEntry> take(MessageGroupMemo *nextMemo) &&
    {
        if (nextMemo) {
            nextMemo->contentOrder = m_order;
            nextMemo->contentOrderIndex = std::move(m_indexByKey);
        }
        if (m_order.isEmpty())
            return std::move(m_entries);
        std::vector<std::pair<qsizetype, qsizetype>> ranks(m_groups.size());
        for (std::size_t position = 0; position < m_groups.size(); ++position)
            ranks[position] = m_groups[position].rank;
        // Groups already in the server's order (a thread whose events report
        // every message) need no sort.
        if (std::is_sorted(ranks.begin(), ranks.end()))
            return std::move(m_entries);
        std::vector<std::size_t> sorted(m_groups.size());
        std::iota(sorted.begin(), sorted.end(), std::size_t(0));
        std::stable_sort(sorted.begin(), sorted.end(),
            [&ranks](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
        // Where each entry comes from, then the moves in place along the
        // cycles of that permutation, one move an entry (a swap costs three):
        // no second list of the whole thread.
        std::vector<qsizetype> source(std::size_t(m_entries.size()));
        std::size_t next = 0;
        for (const std::size_t index : sorted) {
            const ContentGroup &group = m_groups[index];
            for (qsizetype i = group.begin; i < group.end; ++i)
                source[next++] = i;
        }
        for (std::size_t start = 0; start < source.size(); ++start) {
            if (source[start] == qsizetype(start))
                continue;
            ChatTimelineEntry held = std::move(m_entries[qsizetype(start)]);
            std::size_t slot = start;
            while (std::size_t(source[slot]) != start) {
                const std::size_t from = std::size_t(source[slot]);
                m_entries[qsizetype(slot)] = std::move(m_entries[qsizetype(from)]);
                source[slot] = qsizetype(slot);
                slot = from;
            }
            m_entries[qsizetype(slot)] = std::move(held);
            source[slot] = qsizetype(slot);
        }
        return std::move(m_entries);
    }

private:
    // Lists that share their data are equal without a look at their keys.
    bool isOrderOf(const MessageGroupMemo *previous) const
    {
        return previous && !m_order.isEmpty() && previous->contentOrder.size() == m_order.size()
            && m_order.knownCommonPrefix(previous->contentOrder) == m_order.size();
    }

    // The first index of each key of the order, taken over (and spent) from
    // previous when it was made for the same order.
    QHash<QString, qsizetype> orderIndex(MessageGroupMemo *previous) const
    {
        if (isOrderOf(previous)) {
            previous->contentOrder = {};
            return std::move(previous->contentOrderIndex);
        }
        QHash<QString, qsizetype> index;
        index.reserve(m_order.size());
        // A key named twice keeps its first index.
        for (qsizetype i = m_order.size() - 1; i >= 0; --i)
            index[m_order[i]] = i;
        return index;
    }

    const GrowingList<QString> &m_order;
    const bool m_orderIsPrevious;
    QHash<QString, qsizetype> m_indexByKey;
    QList<ChatTimelineEntry> m_entries;
    std::vector<ContentGroup> m_groups;
    qsizetype m_unnamedOthers{0};
    qsizetype m_namedEntries{0};
};

// Whether the entries made besides the message groups repeat no id, neither
// among themselves nor of a group: then the list holds no id twice and needs
// no de-duplicating pass. Without counts of the groups it knows nothing.
class DistinctIdCheck
{
public:
    // expected: about how many ids will be noted.
    DistinctIdCheck(const EntryIdCounts *groupIds, qsizetype expected)
        : m_groupIds(groupIds)
        , m_isDistinct(groupIds && !groupIds->hasRepeats())
    {
        if (m_isDistinct)
            m_seen.reserve(expected);
    }
    // Going on from the ids a distinct check saw, which stay as they are.
    DistinctIdCheck(const EntryIdCounts &groupIds, const QSet<QString> &seenBefore)
        : m_groupIds(&groupIds)
        , m_seenBefore(&seenBefore)
        , m_isDistinct(!groupIds.hasRepeats())
    {
    }

    void note(const QString &id)
    {
        if (!m_isDistinct)
            return;
        if (m_groupIds->contains(id) || (m_seenBefore && m_seenBefore->contains(id)) || m_seen.contains(id))
            m_isDistinct = false;
        else
            m_seen.insert(id);
    }
    void note(const QList<ChatTimelineEntry> &entries)
    {
        for (const ChatTimelineEntry &entry : entries)
            note(entry.id());
    }
    bool isDistinct() const { return m_isDistinct; }
    // The ids noted so far, besides those seen before; meaningful while they
    // are distinct.
    const QSet<QString> &seen() const { return m_seen; }

private:
    const EntryIdCounts *m_groupIds;
    const QSet<QString> *m_seenBefore{nullptr};
    bool m_isDistinct;
    QSet<QString> m_seen;
};

// Room for every entry the build can make, so the list rarely grows: the
// first `reusable` messages' groups as previous made them, each other message
// its bubble and files.
qsizetype entryCapacity(const ChatTimelineBuilderInput &input, const MessageGroupMemo *previous, qsizetype reusable)
{
    qsizetype count = input.generatedFiles.size() + input.assets.size() + input.handoffs.size() + input.fanouts.size()
        + input.approvalRecords.size() + input.systemStatuses.size() + 2;
    if (reusable > 0)
        count += previous->spans[std::size_t(reusable - 1)].end;
    for (qsizetype i = reusable; i < input.messages.size(); ++i) {
        const EnhancedChatMessage &message = input.messages[i];
        count += 1 + (message.generatedFiles ? message.generatedFiles->size() : 0);
    }
    if (input.turn)
        count += input.turn->rendererState.artifacts.size();
    return count;
}

MessageGroupMemo::LiveTurn liveTurnOf(const ChatTimelineTurnInput *live, const std::optional<QString> &liveText)
{
    if (!live)
        return {};
    return {.isLive = true,
        .turnId = live->turnId,
        .agentRunId = live->agentRunId,
        .hasLiveText = liveText && !liveText->isEmpty()};
}

// The ids of the live turn a message's span is checked against.
struct LiveTurnHashes
{
    std::size_t turnId{0};
    std::optional<std::size_t> agentRunId{};
};

LiveTurnHashes liveTurnHashesOf(const ChatTimelineTurnInput *live)
{
    if (!live)
        return {};
    LiveTurnHashes hashes{.turnId = qHash(live->turnId)};
    if (live->agentRunId)
        hashes.agentRunId = qHash(*live->agentRunId);
    return hashes;
}

void noteAnswer(MessageGroupMemo::Span &span, const EnhancedChatMessage &message)
{
    span.isAnswer = message.role == assistantRole && !message.isIntermediate;
    span.turnIdHash = message.turnId ? qHash(*message.turnId) : 0;
    span.agentRunIdHash = message.agentRunId ? qHash(*message.agentRunId) : 0;
}

void noteAnswerIds(QSet<std::size_t> &hashes, const MessageGroupMemo::Span &span)
{
    if (!span.isAnswer)
        return;
    hashes.insert(span.turnIdHash);
    hashes.insert(span.agentRunIdHash);
}

// False when the span's message cannot belong to the live turn, told with no
// look at the message: only an answer of the turn's id or run can.
bool mayBelongToLiveTurn(const MessageGroupMemo::Span &span, const LiveTurnHashes &live)
{
    return span.isAnswer
        && (span.turnIdHash == live.turnId || (live.agentRunId && span.agentRunIdHash == *live.agentRunId));
}

// The input's turn while it is live: unsettled, and either still running or
// finished without an answer already shown.
const ChatTimelineTurnInput *effectiveLiveTurn(const ChatTimelineBuilderInput &input)
{
    if (!input.turn || input.turn->isSettled)
        return nullptr;
    if (!input.turn->rendererState.isTerminal)
        return &*input.turn;
    return hasAnswerAfterLastUserMessage(input.messages.toList(), std::nullopt) ? nullptr : &*input.turn;
}

// The live turn as a build shows it, and the text its answer shows (set
// exactly when there is a live turn).
struct LiveView
{
    const ChatTimelineTurnInput *turn{nullptr};
    bool hasBlockingStatus{false};
    std::optional<QString> text{};
};

LiveView liveViewOf(const ChatTimelineBuilderInput &input)
{
    LiveView view{.turn = effectiveLiveTurn(input),
        .hasBlockingStatus = std::any_of(input.systemStatuses.cbegin(), input.systemStatuses.cend(),
            [](const SystemStatusCardViewModel &s) { return s.isBlocking; })};
    if (view.turn) {
        view.text = view.hasBlockingStatus && view.turn->rendererState.isTerminal
            ? QString()
            : publishableSegmentText(view.turn->rendererState);
    }
    return view;
}

// The receipts of the finished turns, by turn and by answer, read from the
// traces only when a build first makes an answer's bubble: a build that
// takes over every answer reads none.
class Receipts
{
public:
    explicit Receipts(const QList<WorkTrace> &traces)
        : m_traces(traces)
    {
    }

    std::optional<TurnReceipt> of(const EnhancedChatMessage &message)
    {
        if (!m_isRead)
            read();
        if (message.turnId) {
            const auto found = m_byTurnId.constFind(*message.turnId);
            if (found != m_byTurnId.cend())
                return *found;
        }
        const auto found = m_byMessageId.constFind(message.id);
        if (found != m_byMessageId.cend())
            return *found;
        return std::nullopt;
    }

private:
    void read()
    {
        m_isRead = true;
        for (const WorkTrace &trace : m_traces) {
            if (!trace.finishedAt)
                continue;
            const std::optional<TurnReceipt> receipt = TurnReceipt::fromTrace(trace);
            if (!receipt)
                continue;
            for (const QString &turnId : trace.turnIds)
                m_byTurnId.insert(turnId, *receipt);
            if (trace.answerMessageId)
                m_byMessageId.insert(*trace.answerMessageId, *receipt);
        }
    }

    const QList<WorkTrace> &m_traces;
    bool m_isRead{false};
    QHash<QString, TurnReceipt> m_byTurnId;
    QHash<QString, TurnReceipt> m_byMessageId;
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
    bubble.origin.edit().authorType = QStringLiteral("agent");
    bubble.isIntermediate = true;
    bubble.isStreaming = !turn.rendererState.isTerminal;
    return ChatTimelineEntry{std::move(bubble)};
}

// Each record goes just before the first message created strictly after it
// was answered, else at the end. Records are no messages, so every search
// sees the messages as they were: a binary search over the running maxima of
// the dates, then one backward pass that makes room in place. Gives how many
// went to the end, and adds the ids of all to placedIds when given.
qsizetype insertRecordsByTime(QList<ChatTimelineEntry> &entries, const QList<ApprovalRecord> &records,
    DistinctIdCheck &ids, QSet<QString> *placedIds)
{
    if (records.isEmpty())
        return 0;
    std::vector<qsizetype> messageIndexes;
    std::vector<QDateTime> latestSoFar;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto *bubble = entries[i].as<MessageBubbleViewModel>();
        if (!bubble || !bubble->createdAt)
            continue;
        if (latestSoFar.empty() || *bubble->createdAt > latestSoFar.back()) {
            messageIndexes.push_back(i);
            latestSoFar.push_back(*bubble->createdAt);
        }
    }
    const qsizetype atEnd = entries.size();
    // (index the record goes before, its pool position), sorted by both.
    std::vector<std::pair<qsizetype, qsizetype>> targets;
    targets.reserve(std::size_t(records.size()));
    for (qsizetype r = 0; r < records.size(); ++r) {
        const auto later = std::upper_bound(latestSoFar.begin(), latestSoFar.end(), records[r].answeredAt);
        targets.emplace_back(
            later == latestSoFar.end() ? atEnd : messageIndexes[std::size_t(later - latestSoFar.begin())], r);
    }
    std::sort(targets.begin(), targets.end());
    const qsizetype placedAtEnd =
        std::count_if(targets.cbegin(), targets.cend(), [atEnd](const auto &target) { return target.first == atEnd; });

    const qsizetype oldSize = entries.size();
    entries.resize(oldSize + records.size());
    qsizetype write = entries.size();
    auto target = targets.rbegin();
    // Once the last record is placed, the entries before it stay where they are.
    for (qsizetype i = oldSize; target != targets.rend(); --i) {
        if (i < oldSize)
            entries[--write] = std::move(entries[i]);
        for (; target != targets.rend() && target->first == i; ++target) {
            entries[--write] = approvalRecordEntry(records[target->second]);
            ids.note(entries[write].id());
            if (placedIds)
                placedIds->insert(entries[write].id());
        }
    }
    return placedAtEnd;
}

// The finished turns' artifacts by turn, each turn's taken once: by its
// answer, or else after the thread's files.
class FinishedArtifacts
{
public:
    explicit FinishedArtifacts(const QList<TurnArtifacts> &finished)
    {
        for (const TurnArtifacts &turn : finished)
            m_byTurn.insert(turn.turnId, &turn.artifacts);
    }

    QList<ChatTimelineEntry> take(const std::optional<QString> &turnId)
    {
        if (!turnId)
            return {};
        return cards(m_byTurn.take(*turnId));
    }
    // What no answer took, in the order the turns finished.
    QList<ChatTimelineEntry> remaining(const QList<TurnArtifacts> &finished) const
    {
        QList<ChatTimelineEntry> entries;
        for (const TurnArtifacts &turn : finished) {
            if (m_byTurn.contains(turn.turnId))
                entries.append(cards(&turn.artifacts));
        }
        return entries;
    }

private:
    static QList<ChatTimelineEntry> cards(const QList<RunArtifact> *artifacts)
    {
        QList<ChatTimelineEntry> entries;
        if (artifacts) {
            for (const RunArtifact &artifact : *artifacts)
                entries.append(runArtifactCard(artifact));
        }
        return entries;
    }

    QHash<QString, const QList<RunArtifact> *> m_byTurn;
};

// The order's own copy of key when the order names it: a group's key and its
// bubble's id then share the order's text, one text a message rather than two.
QString orderKeyOf(QString key, const QHash<QString, qsizetype> &orderIndex)
{
    const auto found = orderIndex.constFind(key);
    return found != orderIndex.cend() ? found.key() : key;
}

// Appends the group of a message that is made anew (not taken over): the
// file cards of an intermediate step, else its bubble beside its turn's
// approvals, files and run artifacts; span gets the group's key and whether
// it took from the pools. orderIndex gives the content order's keys.
void appendNewGroup(QList<ChatTimelineEntry> &entries, MessageGroupMemo::Span &span, const EnhancedChatMessage &message,
    const LiveView &live, bool isMember, Receipts &receipts, ApprovalPool &approvals, FinishedArtifacts &artifacts,
    const QHash<QString, qsizetype> &orderIndex)
{
    const qsizetype begin = entries.size();
    if (message.role == assistantRole && message.isIntermediate) {
        entries.append(generatedFileCards(message.generatedFiles.value_or(QList<GeneratedFile>{})));
        span.key = orderKeyOf(QStringLiteral("message:") + message.id, orderIndex);
        span.closesGroup = entries.size() > begin;
        return;
    }
    const bool isAssistant = message.role == assistantRole;
    MessageBubbleViewModel bubble = isMember
        ? makeMessageBubble(message, live.text, !live.turn->rendererState.isTerminal)
        : makeMessageBubble(message, std::nullopt, false);
    if (isAssistant)
        bubble.receipt = receipts.of(message);
    bubble.id = orderKeyOf(std::move(bubble.id), orderIndex);
    span.key = bubble.id;
    span.closesGroup = true;

    QList<ChatTimelineEntry> turnApprovals;
    QList<ChatTimelineEntry> turnArtifacts;
    if (isAssistant) {
        turnApprovals = takeApprovalRecordEntries(message.turnId, approvals);
        turnArtifacts = artifacts.take(message.turnId);
        span.tookFromPools = !turnApprovals.isEmpty() || !turnArtifacts.isEmpty();
    }
    entries.append(std::move(turnApprovals));
    if (!isMember || !live.text->isEmpty())
        entries.append(ChatTimelineEntry{std::move(bubble)});
    entries.append(generatedFileCards(message.generatedFiles.value_or(QList<GeneratedFile>{})));
    entries.append(std::move(turnArtifacts));
}

// The previous build's memo entries while this build makes the next memo.
// The leading groups taken over stay where they stand in the memo's list:
// no move and no copy into a new one. From the first message that is made
// again (or at the end), the previous entries after them move aside, and each
// later group taken over moves on from there.
class PreviousEntries
{
public:
    // capacity: room for the next memo's entries when it starts empty.
    PreviousEntries(MessageGroupMemo *previous, MessageGroupMemo *next, qsizetype capacity)
    {
        if (previous && next) {
            next->entries = std::exchange(previous->entries, {});
            m_from = &next->entries;
            m_isInPlace = true;
        } else if (next) {
            next->entries.clear();
            next->entries.reserve(capacity);
        } else if (previous) {
            m_from = &previous->entries;
        }
    }

    // The groups taken over so far all stand where they stood.
    bool isInPlace() const { return m_isInPlace; }
    // The entries up to end stay in the next memo as they are.
    void keepInPlace(qsizetype end) { m_placeEnd = end; }
    // Ends the run in place: what follows it moves aside.
    void leavePlace()
    {
        if (!m_isInPlace)
            return;
        m_isInPlace = false;
        QList<ChatTimelineEntry> &memo = *m_from;
        m_rest.reserve(memo.size() - m_placeEnd);
        for (qsizetype i = m_placeEnd; i < memo.size(); ++i)
            m_rest.append(std::move(memo[i]));
        memo.resize(m_placeEnd);
        m_from = &m_rest;
        m_offset = m_placeEnd;
    }

    // Copies the previous entries [begin, end) to the end of list.
    void appendTo(QList<ChatTimelineEntry> &list, qsizetype begin, qsizetype end) const
    {
        const QList<ChatTimelineEntry> &from = *m_from;
        for (qsizetype i = begin - m_offset; i < end - m_offset; ++i) {
            // A copy's reference count is written at once: without the
            // fetch ahead, a long thread's rebuild waits on each in turn.
            if (i + entryPrefetchDistance < from.size())
                from[i + entryPrefetchDistance].prefetch();
            list.append(from[i]);
        }
    }
    // Moves them there: the previous memo is spent.
    void moveTo(QList<ChatTimelineEntry> &list, qsizetype begin, qsizetype end)
    {
        for (qsizetype i = begin - m_offset; i < end - m_offset; ++i)
            list.append(std::move((*m_from)[i]));
    }
    // Takes a group of the previous build, made again or gone, out of counts.
    void uncount(EntryIdCounts &counts, const MessageGroupMemo::Span &span) const
    {
        counts.remove(*m_from, span.begin - m_offset, span.end - m_offset);
    }

private:
    QList<ChatTimelineEntry> *m_from{nullptr};
    // The index in the previous memo of m_from's first entry.
    qsizetype m_offset{0};
    bool m_isInPlace{false};
    qsizetype m_placeEnd{0};
    QList<ChatTimelineEntry> m_rest;
};

ChatTimelineEntry systemStatusEntry(const SystemStatusCardViewModel &status)
{
    if (!text::isBlank(status.statusKey))
        return ChatTimelineEntry{status};
    const QString key = stableLocalID(QStringLiteral("local-system-status"), {status.title, status.message});
    return ChatTimelineEntry{SystemStatusCardViewModel::make(key, status.displayState, status.title, status.message,
        status.isFixtureOnlyPreview)};
}

void appendStatusCards(QList<ChatTimelineEntry> &list, const QList<SystemStatusCardViewModel> &statuses,
    DistinctIdCheck &ids)
{
    for (const SystemStatusCardViewModel &status : statuses) {
        list.append(systemStatusEntry(status));
        ids.note(list.constLast().id());
    }
}

// After the thread's content: the live answer when no message shows it, the
// turn's approvals and status line beside the live answer, and its run
// artifacts. liveEntryId: the message of the live turn that shows its text.
void appendLiveTurn(QList<ChatTimelineEntry> &list, const ChatTimelineBuilderInput &input, const LiveView &live,
    bool someMessageIsLive, std::optional<QString> liveEntryId, ApprovalPool &approvals, DistinctIdCheck &ids)
{
    if (live.turn && !someMessageIsLive && !live.text->isEmpty()) {
        list.append(streamingBubble(input, *live.turn, *live.text));
        liveEntryId = list.constLast().id();
        ids.note(*liveEntryId);
    }
    if (!input.turn)
        return;
    const ChatTimelineTurnInput &turn = *input.turn;
    QList<ChatTimelineEntry> turnEntries = takeApprovalRecordEntries(turn.turnId, approvals);
    if (!turn.isSettled) {
        TurnStatusLineViewModel line = makeStatusLine(turn);
        std::optional<QString> liveTurnId;
        if (live.turn)
            liveTurnId = live.turn->turnId;
        if (isStatusLineShown(line, live.hasBlockingStatus, live.text, liveTurnId, input.messages.toList()))
            turnEntries.append(ChatTimelineEntry{std::move(line)});
    }
    qsizetype place = list.size();
    if (liveEntryId) {
        const auto isLiveEntry = [&liveEntryId](const ChatTimelineEntry &e) { return e.id() == *liveEntryId; };
        // With no id twice, the first entry of the live id is the only one,
        // and the live answer stands near the end.
        if (ids.isDistinct()) {
            const auto found = std::find_if(list.crbegin(), list.crend(), isLiveEntry);
            place = found == list.crend() ? list.size() : qsizetype(std::distance(found, list.crend()) - 1);
        } else {
            place = std::find_if(list.cbegin(), list.cend(), isLiveEntry) - list.cbegin();
        }
    }
    ids.note(turnEntries);
    for (ChatTimelineEntry &entry : turnEntries)
        list.insert(place++, std::move(entry));
    for (const RunArtifact &artifact : turn.rendererState.artifacts) {
        list.append(runArtifactCard(artifact));
        ids.note(list.constLast().id());
    }
}

// Whether the live turn has a member among the first count messages, which
// belonged to no live turn when the memo was made: only an answer whose
// turn or run hash matches is read.
bool reachesMemoMessages(const LiveView &live, const MessageHistory &messages, const MessageGroupMemo &memo,
    qsizetype count)
{
    if (!live.turn)
        return false;
    const LiveTurnHashes hashes = liveTurnHashesOf(live.turn);
    if (!memo.answerIdHashes.contains(hashes.turnId)
        && (!hashes.agentRunId || !memo.answerIdHashes.contains(*hashes.agentRunId)))
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (mayBelongToLiveTurn(memo.spans[std::size_t(i)], hashes)
            && belongsToLiveTurn(*live.turn, messages[i], live.text))
            return true;
    }
    return false;
}

// The list shown before, edited in place, when the input differs from the
// memo's only by messages appended after its own, the live turn and the
// status cards, and no message old or new belongs to the live turn: the new
// messages' groups go in after the old ones (before the groups of no message
// the order does not name and the thread's files), and the live turn's
// entries and the status cards are made again. None, with the memo as it
// was, wherever that could differ from the full build: a new group the order
// names, a new answer of a turn with run artifacts, approvals placed by time
// other than before or after the messages, an id twice.
// The order is the memo's, or the memo's with keys appended, which name no
// group the memo holds. An order known to grow from the memo's needs no look
// at its keys.
bool isOrderGrownFrom(const GrowingList<QString> &order, const MessageGroupMemo &memo)
{
    const qsizetype known = memo.contentOrder.size();
    if (order.size() < known || (known == 0 && order.size() > 0))
        return false;
    return order.isKnownToGrowFrom(memo.contentOrder)
        || std::equal(memo.contentOrder.begin(), memo.contentOrder.end(), order.begin());
}

std::optional<QList<ChatTimelineEntry>> withTailRemade(const ChatTimelineBuilderInput &input, const LiveView &live,
    MessageGroupMemo &memo)
{
    MessageGroupMemo::Shown &shown = memo.shown;
    const qsizetype known = memo.messages.size();
    // Lists that share their data, or a lineage, are equal at once: a
    // streamed fact or message leaves every one of them as it was.
    if (shown.contentEnd < 0 || input.messages.size() < known
        || (input.messages.knownCommonPrefix(memo.messages) < known
            && !std::equal(memo.messages.begin(), memo.messages.end(), input.messages.begin()))
        || input.traces != memo.traces || input.approvalRecords != memo.approvalRecords
        || input.finishedArtifacts != memo.finishedArtifacts || !isOrderGrownFrom(input.canonicalContentOrder, memo)
        || input.generatedFiles != shown.generatedFiles || input.assets != shown.assets
        || input.handoffs != shown.handoffs || input.fanouts != shown.fanouts)
        return std::nullopt;
    // Under the same live turn, the memo's messages are no members, as before.
    const MessageGroupMemo::LiveTurn liveTurn = liveTurnOf(live.turn, live.text);
    if (liveTurn != memo.liveTurn && reachesMemoMessages(live, input.messages, memo, known))
        return std::nullopt;

    // The new messages' groups, made aside until every check holds.
    ApprovalPool approvals = *shown.approvalsLeft;
    Receipts receipts(input.traces);
    FinishedArtifacts artifacts(input.finishedArtifacts);
    QList<ChatTimelineEntry> added;
    std::vector<MessageGroupMemo::Span> addedSpans;
    // The keys the order gained, each the key of one new message's group.
    const qsizetype orderKnown = memo.contentOrder.size();
    QHash<QString, qsizetype> appendedPlaces;
    for (qsizetype place = orderKnown; place < input.canonicalContentOrder.size(); ++place)
        appendedPlaces.insert(input.canonicalContentOrder[place], place);
    if (appendedPlaces.size() != input.canonicalContentOrder.size() - orderKnown
        || (!appendedPlaces.isEmpty() && shown.namedGroupsEnd < 0))
        return std::nullopt;
    qsizetype lastPlace = orderKnown - 1;
    qsizetype namedCount = 0;
    for (qsizetype i = known; i < input.messages.size(); ++i) {
        const EnhancedChatMessage &message = input.messages[i];
        if (live.turn && belongsToLiveTurn(*live.turn, message, live.text))
            return std::nullopt;
        // Its run artifacts would leave the list after the thread's files.
        if (message.turnId
            && std::any_of(input.finishedArtifacts.cbegin(), input.finishedArtifacts.cend(),
                [&message](const TurnArtifacts &turn) { return turn.turnId == *message.turnId; }))
            return std::nullopt;
        MessageGroupMemo::Span span{.begin = added.size(), .isReusable = true};
        noteAnswer(span, message);
        appendNewGroup(added, span, message, live, false, receipts, approvals, artifacts, appendedPlaces);
        span.end = added.size();
        // A group the order named before sorts among the old ones; one it
        // names now goes after them all, in the order's order.
        if (span.closesGroup && memo.contentOrderIndex.contains(span.key))
            return std::nullopt;
        if (const auto named = appendedPlaces.constFind(span.key); span.closesGroup && named != appendedPlaces.cend()) {
            if (*named < lastPlace)
                return std::nullopt;
            lastPlace = *named;
            span.orderPlace = *named;
            namedCount += span.end - span.begin;
            appendedPlaces.erase(named);
        }
        addedSpans.push_back(std::move(span));
    }
    // A key that names an old group, or none, moves what it names.
    if (!appendedPlaces.isEmpty())
        return std::nullopt;
    // Counted among the groups' ids, then taken out again if the edit fails.
    memo.entryIds.add(added, 0, added.size());
    const auto fail = [&memo, &added]() -> std::optional<QList<ChatTimelineEntry>> {
        memo.entryIds.remove(added, 0, added.size());
        return std::nullopt;
    };
    if (memo.entryIds.hasRepeats()
        || std::any_of(added.cbegin(), added.cend(),
            [&shown](const ChatTimelineEntry &entry) { return shown.contentIds.contains(entry.id()); }))
        return fail();
    QList<ChatTimelineEntry> tail;
    ApprovalPool approvalsOfTail = approvals;
    DistinctIdCheck ids(memo.entryIds, shown.contentIds);
    appendLiveTurn(tail, input, live, false, std::nullopt, approvalsOfTail, ids);
    // The approvals placed by time are the same and stand before the same
    // messages as before: every message after them is new. When neither
    // this tail nor the one before took any, nothing needs a look.
    const bool tookNone = shown.recordsLeft.size() == shown.approvalsLeft->remainingCount()
        && approvalsOfTail.remainingCount() == shown.approvalsLeft->remainingCount();
    if (!tookNone && approvalsOfTail.remaining() != shown.recordsLeft)
        return fail();
    appendStatusCards(tail, input.systemStatuses, ids);
    if (!ids.isDistinct())
        return fail();

    QList<ChatTimelineEntry> list = std::exchange(shown.list, {});
    list.resize(shown.contentEnd);
    memo.entries.append(added);
    // The groups the order names after those it named before, the others
    // after every message's.
    list.insert(shown.messageGroupsEnd, added.size(), ChatTimelineEntry{});
    auto toNamed = list.begin() + shown.messageGroupsEnd;
    if (namedCount > 0) {
        std::move_backward(list.begin() + shown.namedGroupsEnd, toNamed, toNamed + namedCount);
        toNamed = list.begin() + shown.namedGroupsEnd;
    }
    auto toUnnamed = list.begin() + shown.messageGroupsEnd + namedCount;
    const qsizetype memoBegin = memo.entries.size() - added.size();
    for (MessageGroupMemo::Span &span : addedSpans) {
        auto &to = span.orderPlace >= 0 ? toNamed : toUnnamed;
        to = std::move(added.begin() + span.begin, added.begin() + span.end, to);
        span.begin += memoBegin;
        span.end += memoBegin;
        noteAnswerIds(memo.answerIdHashes, span);
        memo.spans.push_back(std::move(span));
    }
    if (shown.namedGroupsEnd >= 0)
        shown.namedGroupsEnd += namedCount;
    shown.messageGroupsEnd += added.size();
    shown.contentEnd += added.size();
    shown.approvalsLeft = std::move(approvals);
    list.append(std::move(tail));
    for (qsizetype place = orderKnown; place < input.canonicalContentOrder.size(); ++place)
        memo.contentOrderIndex.insert(input.canonicalContentOrder[place], place);
    memo.contentOrder = input.canonicalContentOrder;
    memo.messages = input.messages;
    memo.liveTurn = liveTurn;
    shown.list = list;
    return list;
}

} // namespace

QList<ChatTimelineEntry> DefaultChatTimelineBuilder::build(const ChatTimelineBuilderInput &input) const
{
    return buildReusing(input, nullptr, nullptr);
}

QList<ChatTimelineEntry> DefaultChatTimelineBuilder::buildReusing(const ChatTimelineBuilderInput &input,
    MessageGroupMemo *previous, MessageGroupMemo *next)
{
    const LiveView liveView = liveViewOf(input);
    if (previous && next) {
        if (std::optional<QList<ChatTimelineEntry>> list = withTailRemade(input, liveView, *previous)) {
            std::swap(*previous, *next);
            return *std::move(list);
        }
    }
    // The list previous gave is never edited again: it is the caller's alone.
    if (previous)
        previous->shown = {};
    const ChatTimelineTurnInput *const live = liveView.turn;
    const std::optional<QString> &liveText = liveView.text;
    Receipts receipts(input.traces);
    ApprovalPool approvals(input.approvalRecords);
    FinishedArtifacts artifacts(input.finishedArtifacts);

    const qsizetype reusable = previous ? previous->reusableCount(input) : 0;
    // Older messages put in front of the memo's (a page loaded above them):
    // the memo's groups follow theirs.
    const qsizetype front = previous && next && reusable == 0 ? previous->messagesPutInFront(input) : 0;
    const qsizetype capacity = entryCapacity(input, previous, reusable);
    ContentGroups groups(input.canonicalContentOrder, capacity, previous);
    const MessageGroupMemo::LiveTurn liveTurn = liveTurnOf(live, liveText);
    const bool isMembershipKnown = previous && previous->liveTurn == liveTurn;
    const LiveTurnHashes liveHashes = liveTurnHashesOf(live);
    PreviousEntries kept(previous, next, capacity);
    std::vector<MessageGroupMemo::Span> shiftedSpans;
    if (next) {
        next->messages = input.messages;
        next->traces = input.traces;
        next->approvalRecords = input.approvalRecords;
        next->finishedArtifacts = input.finishedArtifacts;
        next->liveTurn = liveTurn;
        // The spans are made again in place: each message's overwrites the
        // previous build's, which move over; behind messages put in front,
        // the previous build's stand aside.
        if (front > 0)
            shiftedSpans = std::exchange(previous->spans, {});
        next->spans =
            previous && front == 0 ? std::exchange(previous->spans, {}) : std::vector<MessageGroupMemo::Span>{};
        // With room for messages to come: an appended message's span would
        // otherwise move every span of a long thread.
        const std::size_t count = std::size_t(input.messages.size());
        if (next->spans.capacity() < count)
            next->spans.reserve(count + count / 8 + 16);
    }
    // The previous build's spans, until this build's overwrite them.
    std::vector<MessageGroupMemo::Span> *const previousSpans =
        next ? &next->spans : (previous ? &previous->spans : nullptr);
    // The previous build's span of the message at index, if it had one.
    const auto previousSpanAt = [&](qsizetype index) -> MessageGroupMemo::Span * {
        if (front > 0)
            return index >= front ? &shiftedSpans[std::size_t(index - front)] : nullptr;
        return previousSpans && std::size_t(index) < previousSpans->size() ? &(*previousSpans)[std::size_t(index)]
                                                                           : nullptr;
    };
    // A group put in front that took approvals or run artifacts leaves the
    // pools other than the memo's groups found them: those are made again.
    bool frontTookFromPools = false;
    // Counted again only for the groups made again.
    EntryIdCounts entryIds;
    if (next && previous)
        entryIds = std::exchange(previous->entryIds, EntryIdCounts{});
    // A group taken over that took its turn's approvals or artifacts takes them again.
    const auto takeFromPools = [&approvals, &artifacts](const EnhancedChatMessage &message) {
        approvals.take(*message.turnId);
        artifacts.take(message.turnId);
    };
    bool someMessageIsLive = false;
    std::optional<QString> liveEntryId;
    for (qsizetype index = 0; index < input.messages.size(); ++index) {
        const EnhancedChatMessage &message = input.messages[index];
        // The previous build's group of the same message, receipts and approvals before it.
        const bool isKept = index < reusable || (front > 0 && index >= front && !frontTookFromPools);
        MessageGroupMemo::Span *const keptSpan = isKept ? previousSpanAt(index) : nullptr;
        // An intermediate answer never belongs to the live turn.
        bool isMember = false;
        if (keptSpan && isMembershipKnown)
            isMember = !keptSpan->isReusable;
        else if (live && (!keptSpan || mayBelongToLiveTurn(*keptSpan, liveHashes)))
            isMember = belongsToLiveTurn(*live, message, liveText);
        QList<ChatTimelineEntry> &entries = groups.entries();
        const qsizetype begin = entries.size();
        const bool isReused = keptSpan && !isMember && keptSpan->isReusable;
        if (isReused && kept.isInPlace()) {
            // The same group where it stood in the memo: it stays there.
            kept.appendTo(entries, keptSpan->begin, keptSpan->end);
            kept.keepInPlace(keptSpan->end);
            if (keptSpan->tookFromPools)
                takeFromPools(message);
            if (keptSpan->closesGroup)
                keptSpan->orderPlace = groups.close(keptSpan->key, begin, keptSpan->orderPlace);
            continue;
        }
        kept.leavePlace();
        MessageGroupMemo::Span span{.isReusable = !isMember};
        if (!isReused)
            noteAnswer(span, message);
        if (next && previous && !isReused) {
            if (const MessageGroupMemo::Span *made = previousSpanAt(index))
                kept.uncount(entryIds, *made);
        }
        if (isReused) {
            // The same group; the previous memo is spent, so its span moves on.
            span = std::move(*keptSpan);
            kept.appendTo(entries, span.begin, span.end);
            if (span.tookFromPools)
                takeFromPools(message);
        } else {
            appendNewGroup(entries, span, message, liveView, isMember, receipts, approvals, artifacts,
                groups.orderIndex());
            if (index < front && span.tookFromPools)
                frontTookFromPools = true;
            // Only a final answer can be a member.
            if (isMember) {
                someMessageIsLive = true;
                if (!liveText->isEmpty())
                    liveEntryId = span.key;
            }
        }
        if (span.closesGroup)
            span.orderPlace = groups.close(span.key, begin, isReused ? std::optional(span.orderPlace) : std::nullopt);
        if (next) {
            const qsizetype memoBegin = next->entries.size();
            // The previous memo is spent: what it held moves on.
            if (isReused) {
                kept.moveTo(next->entries, span.begin, span.end);
            } else {
                for (qsizetype i = begin; i < entries.size(); ++i)
                    next->entries.append(entries[i]);
            }
            span.begin = memoBegin;
            span.end = next->entries.size();
            if (!isReused)
                entryIds.add(next->entries, span.begin, span.end);
            if (std::size_t(index) < next->spans.size())
                next->spans[std::size_t(index)] = std::move(span);
            else
                next->spans.push_back(std::move(span));
        }
    }
    kept.leavePlace();
    if (next) {
        const std::size_t count = std::size_t(input.messages.size());
        if (previous) {
            for (std::size_t i = count; i < next->spans.size(); ++i)
                kept.uncount(entryIds, next->spans[i]);
        }
        if (next->spans.size() > count)
            next->spans.resize(count);
        next->entryIds = std::move(entryIds);
        next->answerIdHashes.clear();
        for (const MessageGroupMemo::Span &span : next->spans)
            noteAnswerIds(next->answerIdHashes, span);
    }
    DistinctIdCheck ids(next ? &next->entryIds : nullptr, capacity - (next ? next->entries.size() : 0));
    for (const AssetTimelineCardViewModel &asset : input.assets) {
        groups.add(asset.id, ChatTimelineEntry{asset});
        ids.note(asset.id);
    }
    for (const HandoffDispatchTimelineViewModel &handoff : input.handoffs) {
        groups.add(handoff.id, ChatTimelineEntry{handoff});
        ids.note(handoff.id);
    }
    for (const FanoutDispatchTimelineViewModel &fanout : input.fanouts) {
        groups.add(fanout.id, ChatTimelineEntry{fanout});
        ids.note(fanout.id);
    }

    const qsizetype messageGroupsEnd = groups.messageGroupsEnd();
    const qsizetype namedGroupsEnd = groups.namedGroupsEnd();
    QList<ChatTimelineEntry> list = std::move(groups).take(next);
    QList<ChatTimelineEntry> threadFiles = generatedFileCards(input.generatedFiles);
    ids.note(threadFiles);
    list.append(std::move(threadFiles));
    QList<ChatTimelineEntry> unansweredArtifacts = artifacts.remaining(input.finishedArtifacts);
    ids.note(unansweredArtifacts);
    list.append(std::move(unansweredArtifacts));
    const qsizetype contentEnd = list.size();
    MessageGroupMemo::Shown shown;
    if (next)
        shown = {.contentIds = ids.seen(),
            .approvalsLeft = approvals,
            .generatedFiles = input.generatedFiles,
            .assets = input.assets,
            .handoffs = input.handoffs,
            .fanouts = input.fanouts};

    appendLiveTurn(list, input, liveView, someMessageIsLive, std::move(liveEntryId), approvals, ids);
    const QList<ApprovalRecord> approvalsLeft = approvals.remaining();
    // Without a member of the live turn, only message groups hold bubbles:
    // every approval not at the end stands among them.
    const qsizetype placedAtEnd = insertRecordsByTime(list, approvalsLeft, ids, next ? &shown.contentIds : nullptr);
    appendStatusCards(list, input.systemStatuses, ids);
    if (!ids.isDistinct())
        list = dedupedByEntryID(std::move(list));
    if (next) {
        if (!someMessageIsLive && placedAtEnd == 0 && ids.isDistinct()) {
            shown.contentEnd = contentEnd + approvalsLeft.size();
            shown.messageGroupsEnd = messageGroupsEnd + approvalsLeft.size();
            // Approvals placed by time stand among the message groups: where
            // among the named and unnamed ones is known only without either
            // of the two.
            if (approvalsLeft.isEmpty() || namedGroupsEnd == messageGroupsEnd)
                shown.namedGroupsEnd = namedGroupsEnd < 0 ? -1 : namedGroupsEnd + approvalsLeft.size();
            shown.recordsLeft = approvalsLeft;
        }
        shown.list = list;
        next->shown = std::move(shown);
    }
    // The previous memo is spent, and what it still holds is an earlier
    // input's: its messages, above all, which a thread paged back holds
    // nowhere else.
    if (previous && next)
        *previous = MessageGroupMemo{};
    return list;
}

} // namespace quorell
