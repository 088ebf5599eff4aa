/*
 * Builds the approvals and card actions that the card tests start from. A test takes
 * turnApproval() or approvalFrom() and then changes just the fields it is about.
 */
#pragma once

#include "models/timeline/AlongsideApproval.h"

#include <QtCore/QString>

namespace quorell::test {

// A turn's plain approval: Approve and Deny, no details.
inline AlongsideApproval turnApproval(const QString &id = QStringLiteral("approval-1#1"))
{
    AlongsideApproval approval;
    approval.id = id;
    approval.threadTitle = QStringLiteral("Release notes");
    approval.wyrleName = QStringLiteral("Docs");
    approval.question = QStringLiteral("Run the deploy script?");
    approval.source = AlongsideApprovalTurnSource{.threadId = QStringLiteral("thread-1")};
    approval.canApprove = true;
    return approval;
}

// The id is a fixed prefix plus the choice, so "once" gives "approval-action:a:once". Two actions
// with the same choice share an id and cannot be told apart by it.
inline ApprovalCardAction cardAction(const QString &choice, const QString &label, bool primary = false)
{
    ApprovalCardAction action;
    action.id = QStringLiteral("approval-action:a:") + choice;
    action.approvalId = QStringLiteral("a");
    action.turnId = QStringLiteral("turn-1");
    action.expectedVersion = 1;
    action.choice = choice;
    action.label = label;
    action.isPrimary = primary;
    return action;
}

// Accepts whatever type the source field can be assigned from. The question contains the id, so
// several approvals in one test can be told apart by their text.
template <typename Source>
AlongsideApproval approvalFrom(const QString &id, Source source)
{
    AlongsideApproval approval = turnApproval(id);
    approval.source = std::move(source);
    approval.question = QStringLiteral("Question of ") + id;
    return approval;
}

} // namespace quorell::test
