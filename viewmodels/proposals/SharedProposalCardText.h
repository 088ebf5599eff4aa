#pragma once

#include "models/tasks/SharedProposal.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell::proposalcard {

// "Shared proposal from Mira · Version 2".
QString headerLine(const SharedProposal &card);
// What a closed proposal started; none while it is open.
std::optional<QString> closingLine(const SharedProposal &card);
// "You" for the viewer, else the first approver of that id, else "Someone".
QString personName(const SharedProposal &card, const QString &userId);
// "You" for the viewer, else the approver's name.
QString approverName(const SharedProposal &card, const SharedProposalApprover &approver);
// The symbol of the approver's answer as it counts now.
QString approverSymbol(const SharedProposal &card, const SharedProposalApprover &approver);
// Whether the responsibilities tell whose agent does them: not before the
// discussion starts.
bool showsAgentLines(const SharedProposal &card);

// A response with words, as the comments section lists it.
struct Comment
{
    // "Ana · Version 2".
    QString heading{};
    QString text{};

    friend bool operator==(const Comment &, const Comment &) = default;
};
// The responses whose comment is not empty, in their order.
QList<Comment> comments(const SharedProposal &card);

} // namespace quorell::proposalcard
