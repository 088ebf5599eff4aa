/*
 * Turns a card into the editable fields of the edit sheet and those fields back into an edit
 * action, and supplies the people and the note the sheet shows. A form starts from seeded, is
 * gated by canSave and is read by action, which is where the trimming happens.
 */
#include "viewmodels/proposals/CardSheetForms.h"

#include "base/text/Whitespace.h"

#include <QtCore/QUuid>

namespace quorell::proposalcard {

std::optional<QString> changeRequestComment(const QString &comment)
{
    return text::trimmedNonEmpty(comment);
}

EditProposalForm EditProposalForm::seeded(const SharedProposal &card)
{
    if (!card.content)
        return {};
    const SharedProposalContent &content = *card.content;
    EditProposalForm form{.title = content.title, .summary = content.summary, .details = content.body};
    for (const SharedProposalAssignment &assignment : content.assignments) {
        // Rows are found by id later, so a new id keeps two assignments of the same user apart.
        form.rows.append(ProposalResponsibilityDraft{.id = QUuid::createUuid(),
            .userId = assignment.userId,
            .text = assignment.responsibility});
    }
    return form;
}

bool EditProposalForm::canSave() const
{
    // Only the title is required; summary, details and rows may all be empty.
    return !text::isBlank(title);
}

proposalaction::Edit EditProposalForm::action() const
{
    return {
        .title = text::trimWhitespaceAndNewlines(title),
        .summary = text::trimWhitespaceAndNewlines(summary),
        .body = text::trimWhitespaceAndNewlines(details),
        .assignments = proposalresponsibilities::assignments(rows),
    };
}

QList<ProposalPerson> editProposalPeople(const SharedProposal &card)
{
    QList<ProposalPerson> people;
    for (const SharedProposalApprover &approver : card.approvers) {
        people.append(ProposalPerson{.id = approver.userId,
            .name = approver.userId == card.viewer.userId ? QStringLiteral("You") : approver.name});
    }
    return people;
}

QString editProposalNote(const SharedProposal &card)
{
    // A card at version 3 reads "Saving makes version 4".
    return QStringLiteral("Saving makes version ") + QString::number(card.version + 1)
        + QStringLiteral(". Approvals of the earlier version don't carry over.");
}

} // namespace quorell::proposalcard
