/*
 * Edits lists of responsibility rows and turns them into the assignments of a request. The editing
 * functions take the list by value and return the changed copy, so the caller's own list changes
 * only when it stores the result. Rows are matched by id, and an unknown id changes nothing.
 */
#include "viewmodels/proposals/ProposalResponsibilityDraft.h"

#include "base/text/Whitespace.h"

namespace quorell::proposalresponsibilities {

QList<ProposalResponsibilityDraft> adding(QList<ProposalResponsibilityDraft> rows, const QList<ProposalPerson> &people)
{
    // A new row goes to the first person offered; with nobody to give it to, none is added.
    if (!people.isEmpty())
        rows.append(ProposalResponsibilityDraft{.id = QUuid::createUuid(), .userId = people.first().id, .text = {}});
    return rows;
}

QList<ProposalResponsibilityDraft> removing(QList<ProposalResponsibilityDraft> rows, const QUuid &id)
{
    rows.removeIf([&id](const ProposalResponsibilityDraft &row) { return row.id == id; });
    return rows;
}

QList<ProposalResponsibilityDraft> assigning(QList<ProposalResponsibilityDraft> rows, const QUuid &id,
    const QString &userId)
{
    for (ProposalResponsibilityDraft &row : rows) {
        if (row.id == id)
            row.userId = userId;
    }
    return rows;
}

QList<ProposalResponsibilityDraft> retexting(QList<ProposalResponsibilityDraft> rows, const QUuid &id,
    const QString &text)
{
    for (ProposalResponsibilityDraft &row : rows) {
        if (row.id == id)
            row.text = text;
    }
    return rows;
}

QList<SharedProposalsAPI::AssignmentInput> assignments(const QList<ProposalResponsibilityDraft> &rows)
{
    QList<SharedProposalsAPI::AssignmentInput> given;
    for (const ProposalResponsibilityDraft &row : rows) {
        QString text = text::trimWhitespaceAndNewlines(row.text);
        // Rows reading "Draft", "  " and " Check " give two assignments, "Draft" and "Check".
        if (!text.isEmpty())
            given.append(SharedProposalsAPI::AssignmentInput{.userId = row.userId, .responsibility = std::move(text)});
    }
    return given;
}

} // namespace quorell::proposalresponsibilities
