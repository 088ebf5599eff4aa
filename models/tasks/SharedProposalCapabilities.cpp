#include "models/tasks/SharedProposalCapabilities.h"

namespace quorell {

namespace {

QList<SharedProposalAssignment> sharedProposalAssignmentsAmong(const SharedProposal &card, const QStringList &ids)
{
    QList<SharedProposalAssignment> kept;
    if (!card.content)
        return kept;
    for (const SharedProposalAssignment &assignment : card.content->assignments) {
        if (ids.contains(assignment.id))
            kept.append(assignment);
    }
    return kept;
}

} // namespace

SharedProposalCapabilities SharedProposalCapabilities::of(const SharedProposal &card)
{
    SharedProposalCapabilities capabilities;
    const SharedProposalViewer &viewer = card.viewer;
    capabilities.canApprove = viewer.canApprove && card.contentAvailable && card.content.has_value();
    capabilities.canRequestChanges = viewer.canRequestChanges;
    capabilities.canDecline = viewer.canDecline;
    capabilities.canDiscuss = viewer.canDiscuss;
    capabilities.canEdit = viewer.canEdit;
    capabilities.canLock = viewer.canLock;
    capabilities.choosableAssignments = sharedProposalAssignmentsAmong(card, viewer.choosableAssignmentIds);
    capabilities.canWithdraw = viewer.canWithdraw;
    capabilities.startableAssignments = sharedProposalAssignmentsAmong(card, viewer.startableAssignmentIds);
    return capabilities;
}

} // namespace quorell
