#include "services/turnstream/TurnRunner.h"

#include "models/turn/TurnRendererState.h"
#include "models/turn/TurnStreamWireFormat.h"

namespace quorell {

bool TurnRunner::collectFinishedTurnEvent(const QString &text, FinishedTurn &collected)
{
    // A data line belongs to the "event:" line before it in the same event.
    QString eventName;
    for (const SSEField &field : sseFields(text)) {
        if (field.kind == SSEField::Kind::event) {
            eventName = field.value;
            continue;
        }
        const std::optional<TurnStreamEventName> name = turnStreamEventName(eventName);
        if (name == TurnStreamEventName::catchup) {
            const auto snapshot = std::get<TurnStateSnapshot>(decodeTurnStreamData(*name, field.value));
            if (!collected.first)
                collected.first = snapshot;
            collected.last = snapshot;
            // A running turn that no other turn continues has nothing more
            // to tell yet.
            if (!isTerminalTurnStatus(snapshot.status) && !snapshot.continuedByTurnId)
                return true;
        } else if (name == TurnStreamEventName::fact) {
            collected.facts.append(std::get<TurnFact>(decodeTurnStreamData(*name, field.value)));
        }
    }
    return false;
}

} // namespace quorell
