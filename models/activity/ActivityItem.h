#pragma once

#include "models/activity/ActivityResponse.h"
#include "models/activity/ActivityTurn.h"
#include "models/memory/MemoryProposal.h"
#include "models/tasks/SharedProposal.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/Members.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// One entry of the Activity page, of one of eleven kinds, carrying the record
// it shows. Made only by makeActivitySections; identified by id().
class ActivityItem
{
public:
    // In declaration order; the first nine wait for the user.
    enum class Kind {
        approval,
        question,
        problem,
        memoryProposal,
        slackDraft,
        sharedProposal,
        keyQuestion,
        invite,
        budgetAlert,
        moving,
        finished,
    };

    using Record = std::variant<ActivityTurn, ActivityAgentReply, MemoryProposal, SlackDraft, PendingSharedProposal,
        KeyQuestion, ActivityWyrleInvite, ActivityBudgetAlert>;

    static ActivityItem approval(ActivityTurn turn) { return {Kind::approval, std::move(turn)}; }
    static ActivityItem question(ActivityTurn turn) { return {Kind::question, std::move(turn)}; }
    static ActivityItem problem(ActivityAgentReply reply) { return {Kind::problem, std::move(reply)}; }
    static ActivityItem memoryProposal(MemoryProposal proposal) { return {Kind::memoryProposal, std::move(proposal)}; }
    static ActivityItem slackDraft(SlackDraft draft) { return {Kind::slackDraft, std::move(draft)}; }
    static ActivityItem sharedProposal(PendingSharedProposal proposal)
    {
        return {Kind::sharedProposal, std::move(proposal)};
    }
    static ActivityItem keyQuestion(KeyQuestion question) { return {Kind::keyQuestion, std::move(question)}; }
    static ActivityItem invite(ActivityWyrleInvite invite) { return {Kind::invite, std::move(invite)}; }
    static ActivityItem budgetAlert(ActivityBudgetAlert alert) { return {Kind::budgetAlert, std::move(alert)}; }
    static ActivityItem moving(ActivityTurn turn) { return {Kind::moving, std::move(turn)}; }
    static ActivityItem finished(ActivityAgentReply reply) { return {Kind::finished, std::move(reply)}; }

    Kind kind() const { return m_kind; }
    const Record &record() const { return m_record; }
    // The record of an approval, question or moving item; none otherwise.
    const ActivityTurn *turn() const { return std::get_if<ActivityTurn>(&m_record); }
    // The record of a problem or finished item; none otherwise.
    const ActivityAgentReply *reply() const { return std::get_if<ActivityAgentReply>(&m_record); }
    // The record of the item's kind, e.g. as<SlackDraft>(); none for another kind.
    template <typename T>
    const T *as() const
    {
        return std::get_if<T>(&m_record);
    }

    // The kind's prefix and the key of the record: "approval:" + turn id,
    // "problem:" + thread id, "budget:" + provider + "-" + sent time, ...
    QString id() const;

    friend bool operator==(const ActivityItem &, const ActivityItem &) = default;

private:
    ActivityItem(Kind kind, Record record)
        : m_kind(kind)
        , m_record(std::move(record))
    {
    }

    Kind m_kind;
    Record m_record;
};

// The three lists of the Activity page, in their order on the page.
struct ActivitySections
{
    QList<ActivityItem> waitingForYou{};
    QList<ActivityItem> moving{};
    QList<ActivityItem> finished{};

    friend bool operator==(const ActivitySections &, const ActivitySections &) = default;
};

// Sorts the page's inputs into its three lists, in the fixed order of the
// kinds and of each input; reads no clock and no shared state. Terminal
// turns give nothing; an unread reply in a thread with a live turn is shown
// through the turn, and a plain one in a thread with a key question by the
// question; a turn's question in a pending shared proposal's thread, which
// opens on the proposal, is shown through the proposal.
ActivitySections makeActivitySections(const std::optional<ActivityResponse> &activity, const QList<ActivityTurn> &turns,
    const QList<MemoryProposal> &memoryProposals, const QList<SlackDraft> &slackDrafts,
    const QList<PendingSharedProposal> &sharedProposals, const QList<KeyQuestion> &keyQuestions);

} // namespace quorell
