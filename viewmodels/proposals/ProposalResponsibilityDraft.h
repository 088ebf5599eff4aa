#pragma once

#include "api/proposals/SharedProposalsAPI.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

namespace quorell {

// One responsibility row of a proposal form while it is edited. The id only
// tells rows apart (two rows may give one person the same text) and is never
// sent; the text stays as typed until the rows become assignments.
struct ProposalResponsibilityDraft
{
    QUuid id{};
    QString userId{};
    QString text{};

    friend bool operator==(const ProposalResponsibilityDraft &, const ProposalResponsibilityDraft &) = default;
};

// Someone a responsibility may be given to: `id` is what a row stores.
struct ProposalPerson
{
    QString id{};
    QString name{};

    friend bool operator==(const ProposalPerson &, const ProposalPerson &) = default;
};

// The edits of the responsibility editor, each a new list; rows are found by
// id. The editor never checks a row's person against those offered: keeping
// them in step is the host's job.
namespace proposalresponsibilities {

// rows with a new empty row for the first person offered; rows unchanged when
// nobody is offered.
QList<ProposalResponsibilityDraft> adding(QList<ProposalResponsibilityDraft> rows, const QList<ProposalPerson> &people);
QList<ProposalResponsibilityDraft> removing(QList<ProposalResponsibilityDraft> rows, const QUuid &id);
QList<ProposalResponsibilityDraft> assigning(QList<ProposalResponsibilityDraft> rows, const QUuid &id,
    const QString &userId);
QList<ProposalResponsibilityDraft> retexting(QList<ProposalResponsibilityDraft> rows, const QUuid &id,
    const QString &text);

// What every proposal form sends: one assignment per row whose text is not
// blank, trimmed, in row order, its person unchecked.
QList<SharedProposalsAPI::AssignmentInput> assignments(const QList<ProposalResponsibilityDraft> &rows);

} // namespace proposalresponsibilities

} // namespace quorell
