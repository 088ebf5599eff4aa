#include "viewmodels/proposals/CardSheetForms.h"

namespace quorell::proposalcard {

std::optional<QString> changeRequestComment(const QString &comment)
{
    Q_UNUSED(comment);
    return std::nullopt;
}

EditProposalForm EditProposalForm::seeded(const SharedProposal &card)
{
    Q_UNUSED(card);
    return {};
}

bool EditProposalForm::canSave() const
{
    return false;
}

proposalaction::Edit EditProposalForm::action() const
{
    return {};
}

QList<ProposalPerson> editProposalPeople(const SharedProposal &card)
{
    Q_UNUSED(card);
    return {};
}

QString editProposalNote(const SharedProposal &card)
{
    Q_UNUSED(card);
    return {};
}

} // namespace quorell::proposalcard
