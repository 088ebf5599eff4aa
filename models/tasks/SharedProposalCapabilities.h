#pragma once

#include "models/tasks/SharedProposal.h"

#include <QtCore/QList>

namespace quorell {

// What the viewer of one proposal card may do with it. Approval also needs
// readable content; the assignment lists follow the content's order and are
// empty without content.
struct SharedProposalCapabilities
{
    bool canApprove = false;
    bool canRequestChanges = false;
    bool canDecline = false;
    bool canDiscuss = false;
    bool canEdit = false;
    bool canLock = false;
    QList<SharedProposalAssignment> choosableAssignments{};
    bool canWithdraw = false;
    QList<SharedProposalAssignment> startableAssignments{};

    static SharedProposalCapabilities of(const SharedProposal &card);

    friend bool operator==(const SharedProposalCapabilities &, const SharedProposalCapabilities &) = default;
};

} // namespace quorell
