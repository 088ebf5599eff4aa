#include "models/turn/FinishedTurn.h"

namespace quorell {

std::optional<QString> FinishedTurn::terminalOutcome() const
{
    for (auto it = facts.crbegin(); it != facts.crend(); ++it) {
        if (it->kind == QLatin1String("terminal"))
            return it->payload.outcome;
    }
    if (last && (last->status == QLatin1String("completed") || last->status == QLatin1String("failed")
                 || last->status == QLatin1String("cancelled")))
        return last->status;
    return std::nullopt;
}

} // namespace quorell
