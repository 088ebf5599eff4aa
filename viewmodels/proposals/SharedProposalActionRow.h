#pragma once

#include "models/tasks/SharedProposal.h"
#include "models/tasks/SharedProposalCapabilities.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell::proposalcard {

// One item of a card's action row, in the row's order.
enum class RowItemKind {
    approve,
    chooseAgent,
    startAgent,
    requestChanges,
    decline,
    discuss,
    divider,
    edit,
    waitingForAgents,
    lock,
    withdraw,
};

struct RowItem
{
    RowItemKind kind = RowItemKind::approve;
    // The responsibility of an agent menu or a start button.
    std::optional<SharedProposalAssignment> assignment{};
    // The waiting line's sentence.
    QString text{};

    friend bool operator==(const RowItem &, const RowItem &) = default;
};

// Exactly what the viewer's permissions allow, nothing the row works out
// itself: the author's items stand after a divider, Edit only with content
// to edit.
QList<RowItem> actionRowItems(const SharedProposal &card, const SharedProposalCapabilities &can);

// "Change My Agent…" once an agent is chosen, else "Choose My Agent…".
QString chooseAgentTitle(const SharedProposalAssignment &assignment);

} // namespace quorell::proposalcard
