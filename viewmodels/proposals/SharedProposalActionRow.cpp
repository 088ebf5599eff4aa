#include "viewmodels/proposals/SharedProposalActionRow.h"

namespace quorell::proposalcard {

QList<RowItem> actionRowItems(const SharedProposal &card, const SharedProposalCapabilities &can)
{
    QList<RowItem> row;
    const auto add = [&row](RowItemKind kind) { row.append(RowItem{.kind = kind}); };
    if (can.canApprove)
        add(RowItemKind::approve);
    for (const SharedProposalAssignment &assignment : can.choosableAssignments)
        row.append(RowItem{.kind = RowItemKind::chooseAgent, .assignment = assignment});
    for (const SharedProposalAssignment &assignment : can.startableAssignments)
        row.append(RowItem{.kind = RowItemKind::startAgent, .assignment = assignment});
    if (can.canRequestChanges)
        add(RowItemKind::requestChanges);
    if (can.canDecline)
        add(RowItemKind::decline);
    if (can.canDiscuss)
        add(RowItemKind::discuss);
    if (can.canEdit || can.canLock || can.canWithdraw)
        add(RowItemKind::divider);
    if (can.canEdit && card.content)
        add(RowItemKind::edit);
    if (card.viewer.isAuthor) {
        if (const std::optional<QString> waiting = card.agentChoiceNotice())
            row.append(RowItem{.kind = RowItemKind::waitingForAgents, .text = *waiting});
    }
    if (can.canLock)
        add(RowItemKind::lock);
    if (can.canWithdraw)
        add(RowItemKind::withdraw);
    return row;
}

QString chooseAgentTitle(const SharedProposalAssignment &assignment)
{
    return assignment.agentChosen ? QStringLiteral("Change My Agent…") : QStringLiteral("Choose My Agent…");
}

} // namespace quorell::proposalcard
