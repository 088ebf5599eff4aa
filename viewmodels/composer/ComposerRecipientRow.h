#pragma once

#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/composer/ComposerInputs.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// What the composer's controls row is drawn from: the recipient and the few
// composer values its running-turn notice reads.
struct ComposerRecipientRowInputs
{
    ComposerRecipient recipient{};
    // The composer's text as typed.
    QString text{};
    // The row gives way to the blocker's fix.
    bool hasSendBlocker = false;
    bool isAgentRunning = false;
    bool onlyThreadStateUpdateLeft = false;
    std::optional<QString> runningAgentName{};
    // The route a message typed now takes into the running turn; none: after it.
    std::optional<TurnRoute> goesIntoRunOn{};
    // Pending attachments never go into a running turn.
    bool hasAttachments = false;
};

// Where a message typed now goes while an agent works, or none while nothing
// is typed, it goes to people, or no agent runs.
std::optional<QString> recipientRowRunningTurnNotice(const ComposerRecipientRowInputs &inputs);

// How assistive technology reads the recipient chip.
QString recipientAccessibilityLabel(const ComposerRecipient &recipient);
QString recipientAccessibilityHint(const ComposerRecipient &recipient);

// The agent menu's tick: the item is the current agent.
bool isCurrentRecipient(const ComposerRecipient &recipient, const Role &role);

// The line above the editor after a hand-off change was not confirmed.
bool showsHandoffFailure(const ComposerRecipient &recipient);

} // namespace quorell
