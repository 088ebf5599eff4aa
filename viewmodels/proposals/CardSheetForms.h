#pragma once

#include "models/tasks/SharedProposal.h"
#include "services/proposals/SharedProposalAction.h"
#include "viewmodels/proposals/ProposalResponsibilityDraft.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell::proposalcard {

// What the request changes sheet sends for comment: the comment without the
// white space and line breaks around it, none while that leaves nothing.
std::optional<QString> changeRequestComment(const QString &comment);

// The edit sheet's fields while they are written; the texts stay as typed
// until the action is made.
struct EditProposalForm
{
    QString title{};
    QString summary{};
    QString details{};
    QList<ProposalResponsibilityDraft> rows{};

    // The card's content as it stands, a row per assignment with a new id;
    // empty without content.
    static EditProposalForm seeded(const SharedProposal &card);

    // A title that is not blank.
    bool canSave() const;
    // The texts trimmed, and a responsibility per row whose text is not
    // blank, in row order.
    proposalaction::Edit action() const;

    friend bool operator==(const EditProposalForm &, const EditProposalForm &) = default;
};

// Who a responsibility may go to: the card's approvers in their order, the
// viewer named "You".
QList<ProposalPerson> editProposalPeople(const SharedProposal &card);

// The note at the top of the edit sheet, naming the version a save makes.
QString editProposalNote(const SharedProposal &card);

} // namespace quorell::proposalcard
