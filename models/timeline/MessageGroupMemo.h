#pragma once

#include "models/activity/ApprovalRecord.h"
#include "models/chat/RunRecords.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/DispatchRows.h"
#include "base/list/GrowingList.h"
#include "models/timeline/MessageHistory.h"
#include "models/timeline/TimelineCards.h"
#include "models/turn/WorkTrace.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace quorell {

struct ChatTimelineBuilderInput;

// How often each id occurs among a build's message-group entries, kept from
// build to build so that a build counts only the groups it made again.
class EntryIdCounts
{
public:
    // Counts the entries [begin, end), or takes them out of the count.
    void add(const QList<ChatTimelineEntry> &entries, qsizetype begin, qsizetype end);
    void remove(const QList<ChatTimelineEntry> &entries, qsizetype begin, qsizetype end);

    bool contains(const QString &id) const { return m_counts.contains(id); }
    // Some id occurs more than once.
    bool hasRepeats() const { return m_repeated > 0; }

private:
    QHash<QString, qsizetype> m_counts;
    // How many ids occur more than once.
    qsizetype m_repeated{0};
};

// What one build remembers of its messages' content groups, so that the next
// build takes over the groups of unchanged messages instead of making them
// again. A group depends on its message, the receipts (traces), the approvals
// taken before it, the finished turns' artifacts and, for a member of the
// live turn, the turn: the memo stands only for the leading messages that
// are equal, while traces, approvals and artifacts are, and never for a
// live-turn member.
struct MessageGroupMemo
{
    // One message's entries [begin, end) of `entries`.
    struct Span
    {
        QString key{};
        qsizetype begin{0};
        qsizetype end{0};
        // Intermediate messages without files make no group.
        bool closesGroup{false};
        // A member of the live turn is made again in every build.
        bool isReusable{false};
        // The group's first place in the build's content order; -1 for none.
        qsizetype orderPlace{-1};
        // The group took approvals or run artifacts of its turn out of the
        // build's pools: a group that took none leaves them as they are.
        bool tookFromPools{false};
        // The message is an answer (from the assistant, not intermediate),
        // with the hashes of its turn and run ids (0 for none): another live
        // turn reads only the answers that may belong to it.
        bool isAnswer{false};
        std::size_t turnIdHash{0};
        std::size_t agentRunIdHash{0};
    };

    // What decides which messages belong to the live turn: under the same
    // one, an unchanged message belongs to it exactly when it did before.
    struct LiveTurn
    {
        bool isLive{false};
        QString turnId{};
        std::optional<QString> agentRunId{};
        bool hasLiveText{false};

        bool operator==(const LiveTurn &) const = default;
    };

    // The list the build gave, kept so that a build in which only the live
    // turn's entries, the status cards and messages appended change makes
    // only those again, in place once the caller has let go of the list.
    struct Shown
    {
        QList<ChatTimelineEntry> list{};
        // The entries the live turn cannot reach: the content groups with the
        // approvals placed by time among them, the thread's files and the run
        // artifacts no answer took. -1 when it can: a message of the live
        // turn, an approval placed by time after the content, an id twice.
        qsizetype contentEnd{-1};
        // Where a message appended that the order does not name goes: after
        // every message's group, before the groups of no message the order
        // does not name.
        qsizetype messageGroupsEnd{0};
        // Where a message appended that a key appended to the order names
        // goes: after every group the order names, before the others. -1
        // when not known, or the order is empty.
        qsizetype namedGroupsEnd{-1};
        // The ids among the content that are no message group's.
        QSet<QString> contentIds{};
        // The approvals the message groups left to the live turn, and those
        // the live turn left in turn, placed by time.
        std::optional<ApprovalPool> approvalsLeft{};
        QList<ApprovalRecord> recordsLeft{};
        // What the content was made of besides the messages and the order.
        QList<GeneratedFile> generatedFiles{};
        QList<AssetTimelineCardViewModel> assets{};
        QList<HandoffDispatchTimelineViewModel> handoffs{};
        QList<FanoutDispatchTimelineViewModel> fanouts{};
    };

    MessageHistory messages{};
    QList<WorkTrace> traces{};
    QList<ApprovalRecord> approvalRecords{};
    QList<TurnArtifacts> finishedArtifacts{};
    // The message groups in message order, before the content order applies.
    QList<ChatTimelineEntry> entries{};
    // One per message.
    std::vector<Span> spans{};
    // The turn and run id hashes of the spans' answers: a live turn whose
    // ids hash to none of them has no member among the memo's messages.
    QSet<std::size_t> answerIdHashes{};
    // The live turn the spans' membership was found under.
    LiveTurn liveTurn{};
    // The content order of the build and the first index of each of its keys.
    GrowingList<QString> contentOrder{};
    QHash<QString, qsizetype> contentOrderIndex{};
    // The ids of entries, so that a build without a repeated id needs no
    // de-duplicating pass over the whole thread.
    EntryIdCounts entryIds{};
    Shown shown{};

    // How many leading messages of input the memo stands for.
    qsizetype reusableCount(const ChatTimelineBuilderInput &input) const;
    // How many messages of input stand in front of the memo's, which follow
    // them unchanged, under the same traces, approvals and artifacts (older
    // messages loaded above them); 0 when they do not.
    qsizetype messagesPutInFront(const ChatTimelineBuilderInput &input) const;
};

} // namespace quorell
