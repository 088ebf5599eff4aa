#include "models/tasks/SharedProposal.h"

#include "base/json/DescribedRecord.h"
#include "models/tasks/SharedProposalFields.h"
#include "base/text/StringOrder.h"
#include "models/common/ValueHash.h"

namespace quorell {

namespace {

bool sharedProposalIsStillOpen(const SharedProposal &proposal)
{
    const SharedProposalStatusKind status = proposal.statusKind();
    return status == SharedProposalStatusKind::pending || status == SharedProposalStatusKind::changesRequested;
}

// "A", "A and B", "A, B and C".
QString sharedProposalJoinedNames(const QStringList &names)
{
    if (names.size() < 2)
        return names.value(0);
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

} // namespace

SharedProposalStatusKind sharedProposalStatusKind(const QString &status)
{
    if (status == QLatin1StringView("pending"))
        return SharedProposalStatusKind::pending;
    if (status == QLatin1StringView("changes_requested"))
        return SharedProposalStatusKind::changesRequested;
    if (status == QLatin1StringView("approved"))
        return SharedProposalStatusKind::approved;
    if (status == QLatin1StringView("declined"))
        return SharedProposalStatusKind::declined;
    if (status == QLatin1StringView("withdrawn"))
        return SharedProposalStatusKind::withdrawn;
    return SharedProposalStatusKind::other;
}

SharedProposalStageKind sharedProposalStageKind(const QString &stage)
{
    if (stage == QLatin1StringView("initial"))
        return SharedProposalStageKind::initial;
    if (stage == QLatin1StringView("discussion"))
        return SharedProposalStageKind::discussion;
    if (stage == QLatin1StringView("final"))
        return SharedProposalStageKind::final;
    return SharedProposalStageKind::other;
}

SharedProposalAssignment SharedProposalAssignment::fromJson(const json::Reader &r)
{
    return json::readFields<SharedProposalAssignment>(r);
}

QJsonObject SharedProposalAssignment::toJson() const
{
    return json::writeFields(*this);
}

QString SharedProposalAssignment::agentLine() const
{
    if (agentName)
        return userName + QStringLiteral("'s agent: ") + *agentName;
    if (agentChosen)
        return userName + QStringLiteral(" chose an agent.");
    return userName + QStringLiteral(" hasn't chosen an agent yet.");
}

std::optional<QString> SharedProposalAssignment::startLine() const
{
    if (executionStatus == QStringLiteral("started"))
        return userName + QStringLiteral(" started their agent.");
    if (executionStatus == QStringLiteral("ready"))
        return QStringLiteral("Waiting for ") + userName + QStringLiteral(" to start their agent.");
    return std::nullopt;
}

size_t qHash(const SharedProposalAssignment &a, size_t seed)
{
    return hashing::hashFields(seed, a.id, a.userId, a.userName, a.responsibility, a.agentChosen, a.agentName,
        a.executionStatus, a.taskId);
}

SharedProposalContent SharedProposalContent::fromJson(const json::Reader &r)
{
    return json::readFields<SharedProposalContent>(r);
}

QJsonObject SharedProposalContent::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const SharedProposalContent &c, size_t seed)
{
    return hashing::hashFields(seed, c.title, c.summary, c.body, c.assignments);
}

SharedProposalApprover SharedProposalApprover::fromJson(const json::Reader &r)
{
    return json::readFields<SharedProposalApprover>(r);
}

QJsonObject SharedProposalApprover::toJson() const
{
    return json::writeFields(*this);
}

QString SharedProposalApprover::currentState(const SharedProposal &proposal) const
{
    if (finalState
        && (proposal.stageKind() == SharedProposalStageKind::final
            || proposal.statusKind() == SharedProposalStatusKind::approved))
        return *finalState;
    return gate1State;
}

QString SharedProposalApprover::stateLabel(const SharedProposal &proposal) const
{
    const QString state = currentState(proposal);
    if (state == QLatin1StringView("approved"))
        return QStringLiteral("Approved");
    if (state == QLatin1StringView("changes_requested"))
        return QStringLiteral("Asked for changes");
    if (state == QLatin1StringView("declined"))
        return QStringLiteral("Declined");
    return QStringLiteral("Waiting");
}

size_t qHash(const SharedProposalApprover &a, size_t seed)
{
    return hashing::hashFields(seed, a.userId, a.name, a.isAuthor, a.gate1State, a.finalState, a.comment);
}

SharedProposalResponse SharedProposalResponse::fromJson(const json::Reader &r)
{
    return json::readFields<SharedProposalResponse>(r);
}

QJsonObject SharedProposalResponse::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const SharedProposalResponse &r, size_t seed)
{
    return hashing::hashFields(seed, r.userId, r.stage, r.version, r.response, r.comment, r.createdAt);
}

SharedProposalViewer SharedProposalViewer::fromJson(const json::Reader &r)
{
    return json::readFields<SharedProposalViewer>(r);
}

QJsonObject SharedProposalViewer::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const SharedProposalViewer &v, size_t seed)
{
    return hashing::hashFields(seed, v.userId, v.isAuthor, v.canApprove, v.canRequestChanges, v.canDecline, v.canEdit,
        v.canLock, v.choosableAssignmentIds, v.canWithdraw, v.canDiscuss, v.startableAssignmentIds);
}

SharedProposal SharedProposal::fromJson(const json::Reader &r)
{
    return json::readFields<SharedProposal>(r);
}
QJsonObject SharedProposal::toJson() const
{
    return json::writeFields(*this);
}

QString SharedProposal::statusText() const
{
    switch (statusKind()) {
    case SharedProposalStatusKind::changesRequested:
        return QStringLiteral("Changes requested. Waiting for the author to revise it.");
    case SharedProposalStatusKind::approved:
        return QStringLiteral("Approved by everyone");
    case SharedProposalStatusKind::declined:
        return QStringLiteral("Declined");
    case SharedProposalStatusKind::withdrawn:
        return QStringLiteral("Withdrawn by the author");
    case SharedProposalStatusKind::pending:
    case SharedProposalStatusKind::other:
        break;
    }
    switch (stageKind()) {
    case SharedProposalStageKind::final:
        return QStringLiteral("Round 2 of 2. Everyone approves this exact version.");
    case SharedProposalStageKind::discussion:
        return QStringLiteral("In discussion. The author locks a final version when it is ready.");
    case SharedProposalStageKind::initial:
    case SharedProposalStageKind::other:
        break;
    }
    return QStringLiteral("Round 1 of 2. Everyone approves before the discussion starts.");
}

std::optional<QString> SharedProposal::agentChoiceNotice() const
{
    if (stageKind() != SharedProposalStageKind::discussion || !sharedProposalIsStillOpen(*this) || !content)
        return std::nullopt;
    QStringList names;
    for (const SharedProposalAssignment &assignment : content->assignments) {
        if (!assignment.agentChosen)
            names.append(assignment.userName);
    }
    if (names.isEmpty())
        return std::nullopt;
    names = text::sortedStandard(std::move(names));
    // Sorted, so repeats of one name stand side by side.
    QStringList distinct;
    for (const QString &name : std::as_const(names)) {
        if (distinct.isEmpty() || text::standardLess(distinct.last(), name))
            distinct.append(name);
    }
    return QStringLiteral("Waiting for ") + sharedProposalJoinedNames(distinct)
        + QStringLiteral(" to choose one of their own agents before the final version can be locked.");
}

size_t qHash(const SharedProposal &p, size_t seed)
{
    return hashing::hashFields(seed, p.id, p.wyrleId, p.threadId, p.authorUserId, p.authorName, p.status, p.stage,
        p.version, p.lockedVersion, p.discussionAuthorized, p.decisionId, p.createdAt, p.updatedAt, p.content,
        p.contentAvailable, p.approvers, p.responses, p.viewer);
}

PendingSharedProposal PendingSharedProposal::fromJson(const json::Reader &r)
{
    return json::readFields<PendingSharedProposal>(r);
}

QJsonObject PendingSharedProposal::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const PendingSharedProposal &p, size_t seed)
{
    return hashing::hashFields(seed, p.id, p.wyrleId, p.threadId, p.stage, p.version);
}

SharedProposalAgentStart SharedProposalAgentStart::fromJson(const json::Reader &r)
{
    return json::readFields<SharedProposalAgentStart>(r);
}

QJsonObject SharedProposalAgentStart::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const SharedProposalAgentStart &s, size_t seed)
{
    return hashing::hashFields(seed, s.threadId, s.turnId);
}

} // namespace quorell
