/*
 * Picks the wording and the action that stand for an approval when its answer is recorded or
 * referred to.
 */
#include "models/timeline/AlongsideApproval.h"

namespace quorell {

QString AlongsideApproval::recordSubject() const
{
    if (isPlan || !summary)
        return question;
    const QStringList lines = summary->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A summary of line feeds alone splits to nothing, so the emptiness test must precede first().
    // "\nSend report\nToday" gives "Send report".
    if (lines.isEmpty() || lines.first().startsWith(QLatin1String("Command:")))
        return question;
    return lines.first();
}

std::optional<ApprovalCardAction> AlongsideApproval::referenceAction() const
{
    const auto *turn = std::get_if<AlongsideApprovalTurnSource>(&source);
    if (!turn)
        return std::nullopt;
    if (turn->deny)
        return turn->deny;
    if (turn->approve)
        return turn->approve;
    if (!answers.isEmpty())
        return answers.first();
    return std::nullopt;
}

} // namespace quorell
