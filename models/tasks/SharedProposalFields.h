#pragma once

// The wire fields of the records of SharedProposal.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/tasks/SharedProposal.h"

namespace quorell {

inline auto SharedProposalAssignment::jsonFields()
{
    return json::fields(json::required("id", &SharedProposalAssignment::id),
        json::required("user_id", &SharedProposalAssignment::userId),
        json::required("user_name", &SharedProposalAssignment::userName),
        json::required("responsibility", &SharedProposalAssignment::responsibility),
        json::required("agent_chosen", &SharedProposalAssignment::agentChosen),
        json::optional("agent_name", &SharedProposalAssignment::agentName),
        json::optional("execution_status", &SharedProposalAssignment::executionStatus),
        json::optional("task_id", &SharedProposalAssignment::taskId));
}

inline auto SharedProposalContent::jsonFields()
{
    return json::fields(json::required("title", &SharedProposalContent::title),
        json::required("summary", &SharedProposalContent::summary),
        json::required("body", &SharedProposalContent::body),
        json::required("assignments", &SharedProposalContent::assignments));
}

inline auto SharedProposalApprover::jsonFields()
{
    return json::fields(json::required("user_id", &SharedProposalApprover::userId),
        json::required("name", &SharedProposalApprover::name),
        json::required("is_author", &SharedProposalApprover::isAuthor),
        json::required("gate1_state", &SharedProposalApprover::gate1State),
        json::optional("final_state", &SharedProposalApprover::finalState),
        json::optional("comment", &SharedProposalApprover::comment));
}

inline auto SharedProposalResponse::jsonFields()
{
    return json::fields(json::required("user_id", &SharedProposalResponse::userId),
        json::required("stage", &SharedProposalResponse::stage),
        json::required("version", &SharedProposalResponse::version),
        json::required("response", &SharedProposalResponse::response),
        json::optional("comment", &SharedProposalResponse::comment),
        json::required("created_at", &SharedProposalResponse::createdAt));
}

inline auto SharedProposalViewer::jsonFields()
{
    return json::fields(json::required("user_id", &SharedProposalViewer::userId),
        json::required("is_author", &SharedProposalViewer::isAuthor),
        json::required("can_approve", &SharedProposalViewer::canApprove),
        json::required("can_request_changes", &SharedProposalViewer::canRequestChanges),
        json::required("can_decline", &SharedProposalViewer::canDecline),
        json::required("can_edit", &SharedProposalViewer::canEdit),
        json::required("can_lock", &SharedProposalViewer::canLock),
        json::required("choosable_assignment_ids", &SharedProposalViewer::choosableAssignmentIds),
        json::required("can_withdraw", &SharedProposalViewer::canWithdraw),
        json::required("can_discuss", &SharedProposalViewer::canDiscuss),
        json::required("startable_assignment_ids", &SharedProposalViewer::startableAssignmentIds));
}

inline auto SharedProposal::jsonFields()
{
    return json::fields(json::required("id", &SharedProposal::id), json::required("wyrle_id", &SharedProposal::wyrleId),
        json::optional("thread_id", &SharedProposal::threadId),
        json::required("author_user_id", &SharedProposal::authorUserId),
        json::required("author_name", &SharedProposal::authorName), json::required("status", &SharedProposal::status),
        json::required("stage", &SharedProposal::stage), json::required("version", &SharedProposal::version),
        json::optional("locked_version", &SharedProposal::lockedVersion),
        json::required("discussion_authorized", &SharedProposal::discussionAuthorized),
        json::optional("decision_id", &SharedProposal::decisionId),
        json::required("created_at", &SharedProposal::createdAt),
        json::required("updated_at", &SharedProposal::updatedAt), json::optional("content", &SharedProposal::content),
        json::required("content_available", &SharedProposal::contentAvailable),
        json::required("approvers", &SharedProposal::approvers),
        json::required("responses", &SharedProposal::responses), json::required("viewer", &SharedProposal::viewer));
}

inline auto PendingSharedProposal::jsonFields()
{
    return json::fields(json::required("id", &PendingSharedProposal::id),
        json::required("wyrle_id", &PendingSharedProposal::wyrleId),
        json::optional("thread_id", &PendingSharedProposal::threadId),
        json::required("stage", &PendingSharedProposal::stage),
        json::required("version", &PendingSharedProposal::version));
}

inline auto SharedProposalAgentStart::jsonFields()
{
    return json::fields(json::required("thread_id", &SharedProposalAgentStart::threadId),
        json::required("turn_id", &SharedProposalAgentStart::turnId));
}

} // namespace quorell
