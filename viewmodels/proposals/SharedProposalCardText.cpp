#include "viewmodels/proposals/SharedProposalCardText.h"

namespace quorell::proposalcard {

namespace {

const QString &proposalCardYou()
{
    static const QString you = QStringLiteral("You");
    return you;
}

QString proposalCardVersionLine(const QString &name, qint64 version)
{
    return name + QStringLiteral(" · Version ") + QString::number(version);
}

} // namespace

QString headerLine(const SharedProposal &card)
{
    return proposalCardVersionLine(QStringLiteral("Shared proposal from ") + card.authorName, card.version);
}

std::optional<QString> closingLine(const SharedProposal &card)
{
    switch (card.statusKind()) {
    case SharedProposalStatusKind::approved:
        return QStringLiteral("A decision and a task for each responsibility were added to this wyrle.");
    case SharedProposalStatusKind::declined:
    case SharedProposalStatusKind::withdrawn:
        return QStringLiteral("Nothing was started.");
    default:
        return std::nullopt;
    }
}

QString personName(const SharedProposal &card, const QString &userId)
{
    if (userId == card.viewer.userId)
        return proposalCardYou();
    for (const SharedProposalApprover &approver : card.approvers) {
        if (approver.userId == userId)
            return approver.name;
    }
    return QStringLiteral("Someone");
}

QString approverName(const SharedProposal &card, const SharedProposalApprover &approver)
{
    return approver.userId == card.viewer.userId ? proposalCardYou() : approver.name;
}

QString approverSymbol(const SharedProposal &card, const SharedProposalApprover &approver)
{
    const QString state = approver.currentState(card);
    if (state == u"approved")
        return QStringLiteral("checkmark.circle");
    if (state == u"changes_requested")
        return QStringLiteral("pencil.circle");
    if (state == u"declined")
        return QStringLiteral("xmark.circle");
    return QStringLiteral("circle.dotted");
}

bool showsAgentLines(const SharedProposal &card)
{
    return card.stage != u"initial";
}

QList<Comment> comments(const SharedProposal &card)
{
    QList<Comment> listed;
    for (const SharedProposalResponse &response : card.responses) {
        if (!response.comment || response.comment->isEmpty())
            continue;
        listed.append(Comment{.heading = proposalCardVersionLine(personName(card, response.userId), response.version),
            .text = *response.comment});
    }
    return listed;
}

} // namespace quorell::proposalcard
