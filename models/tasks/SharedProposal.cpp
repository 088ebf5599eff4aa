#include "models/tasks/SharedProposal.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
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
    return SharedProposalAssignment{
        .id = r.required<QString>("id"),
        .userId = r.required<QString>("user_id"),
        .userName = r.required<QString>("user_name"),
        .responsibility = r.required<QString>("responsibility"),
        .agentChosen = r.required<bool>("agent_chosen"),
        .agentName = r.optional<QString>("agent_name"),
        .executionStatus = r.optional<QString>("execution_status"),
        .taskId = r.optional<QString>("task_id"),
    };
}

QJsonObject SharedProposalAssignment::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("user_id", userId);
    w.always("user_name", userName);
    w.always("responsibility", responsibility);
    w.always("agent_chosen", agentChosen);
    w.whenPresent("agent_name", agentName);
    w.whenPresent("execution_status", executionStatus);
    w.whenPresent("task_id", taskId);
    return w.object();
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
    return SharedProposalContent{
        .title = r.required<QString>("title"),
        .summary = r.required<QString>("summary"),
        .body = r.required<QString>("body"),
        .assignments = r.required<QList<SharedProposalAssignment>>("assignments"),
    };
}

QJsonObject SharedProposalContent::toJson() const
{
    json::Writer w;
    w.always("title", title);
    w.always("summary", summary);
    w.always("body", body);
    w.always("assignments", assignments);
    return w.object();
}

size_t qHash(const SharedProposalContent &c, size_t seed)
{
    return hashing::hashFields(seed, c.title, c.summary, c.body, c.assignments);
}

SharedProposalApprover SharedProposalApprover::fromJson(const json::Reader &r)
{
    return SharedProposalApprover{
        .userId = r.required<QString>("user_id"),
        .name = r.required<QString>("name"),
        .isAuthor = r.required<bool>("is_author"),
        .gate1State = r.required<QString>("gate1_state"),
        .finalState = r.optional<QString>("final_state"),
        .comment = r.optional<QString>("comment"),
    };
}

QJsonObject SharedProposalApprover::toJson() const
{
    json::Writer w;
    w.always("user_id", userId);
    w.always("name", name);
    w.always("is_author", isAuthor);
    w.always("gate1_state", gate1State);
    w.whenPresent("final_state", finalState);
    w.whenPresent("comment", comment);
    return w.object();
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
    return SharedProposalResponse{
        .userId = r.required<QString>("user_id"),
        .stage = r.required<QString>("stage"),
        .version = r.required<qint64>("version"),
        .response = r.required<QString>("response"),
        .comment = r.optional<QString>("comment"),
        .createdAt = r.required<QDateTime>("created_at"),
    };
}

QJsonObject SharedProposalResponse::toJson() const
{
    json::Writer w;
    w.always("user_id", userId);
    w.always("stage", stage);
    w.always("version", version);
    w.always("response", response);
    w.whenPresent("comment", comment);
    w.always("created_at", createdAt);
    return w.object();
}

size_t qHash(const SharedProposalResponse &r, size_t seed)
{
    return hashing::hashFields(seed, r.userId, r.stage, r.version, r.response, r.comment, r.createdAt);
}

SharedProposalViewer SharedProposalViewer::fromJson(const json::Reader &r)
{
    return SharedProposalViewer{
        .userId = r.required<QString>("user_id"),
        .isAuthor = r.required<bool>("is_author"),
        .canApprove = r.required<bool>("can_approve"),
        .canRequestChanges = r.required<bool>("can_request_changes"),
        .canDecline = r.required<bool>("can_decline"),
        .canEdit = r.required<bool>("can_edit"),
        .canLock = r.required<bool>("can_lock"),
        .choosableAssignmentIds = r.required<QStringList>("choosable_assignment_ids"),
        .canWithdraw = r.required<bool>("can_withdraw"),
        .canDiscuss = r.required<bool>("can_discuss"),
        .startableAssignmentIds = r.required<QStringList>("startable_assignment_ids"),
    };
}

QJsonObject SharedProposalViewer::toJson() const
{
    json::Writer w;
    w.always("user_id", userId);
    w.always("is_author", isAuthor);
    w.always("can_approve", canApprove);
    w.always("can_request_changes", canRequestChanges);
    w.always("can_decline", canDecline);
    w.always("can_edit", canEdit);
    w.always("can_lock", canLock);
    w.always("choosable_assignment_ids", choosableAssignmentIds);
    w.always("can_withdraw", canWithdraw);
    w.always("can_discuss", canDiscuss);
    w.always("startable_assignment_ids", startableAssignmentIds);
    return w.object();
}

size_t qHash(const SharedProposalViewer &v, size_t seed)
{
    return hashing::hashFields(seed, v.userId, v.isAuthor, v.canApprove, v.canRequestChanges, v.canDecline,
                               v.canEdit, v.canLock, v.choosableAssignmentIds, v.canWithdraw, v.canDiscuss,
                               v.startableAssignmentIds);
}

SharedProposal SharedProposal::fromJson(const json::Reader &r)
{
    return SharedProposal{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .authorUserId = r.required<QString>("author_user_id"),
        .authorName = r.required<QString>("author_name"),
        .status = r.required<QString>("status"),
        .stage = r.required<QString>("stage"),
        .version = r.required<qint64>("version"),
        .lockedVersion = r.optional<qint64>("locked_version"),
        .discussionAuthorized = r.required<bool>("discussion_authorized"),
        .decisionId = r.optional<QString>("decision_id"),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.required<QDateTime>("updated_at"),
        .content = r.optional<SharedProposalContent>("content"),
        .contentAvailable = r.required<bool>("content_available"),
        .approvers = r.required<QList<SharedProposalApprover>>("approvers"),
        .responses = r.required<QList<SharedProposalResponse>>("responses"),
        .viewer = r.required<SharedProposalViewer>("viewer"),
    };
}

QJsonObject SharedProposal::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.always("author_user_id", authorUserId);
    w.always("author_name", authorName);
    w.always("status", status);
    w.always("stage", stage);
    w.always("version", version);
    w.whenPresent("locked_version", lockedVersion);
    w.always("discussion_authorized", discussionAuthorized);
    w.whenPresent("decision_id", decisionId);
    w.always("created_at", createdAt);
    w.always("updated_at", updatedAt);
    w.whenPresent("content", content);
    w.always("content_available", contentAvailable);
    w.always("approvers", approvers);
    w.always("responses", responses);
    w.always("viewer", viewer);
    return w.object();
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
                               p.version, p.lockedVersion, p.discussionAuthorized, p.decisionId, p.createdAt,
                               p.updatedAt, p.content, p.contentAvailable, p.approvers, p.responses, p.viewer);
}

PendingSharedProposal PendingSharedProposal::fromJson(const json::Reader &r)
{
    return PendingSharedProposal{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .stage = r.required<QString>("stage"),
        .version = r.required<qint64>("version"),
    };
}

QJsonObject PendingSharedProposal::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.always("stage", stage);
    w.always("version", version);
    return w.object();
}

size_t qHash(const PendingSharedProposal &p, size_t seed)
{
    return hashing::hashFields(seed, p.id, p.wyrleId, p.threadId, p.stage, p.version);
}

SharedProposalAgentStart SharedProposalAgentStart::fromJson(const json::Reader &r)
{
    return SharedProposalAgentStart{
        .threadId = r.required<QString>("thread_id"),
        .turnId = r.required<QString>("turn_id"),
    };
}

QJsonObject SharedProposalAgentStart::toJson() const
{
    json::Writer w;
    w.always("thread_id", threadId);
    w.always("turn_id", turnId);
    return w.object();
}

size_t qHash(const SharedProposalAgentStart &s, size_t seed)
{
    return hashing::hashFields(seed, s.threadId, s.turnId);
}

} // namespace quorell
