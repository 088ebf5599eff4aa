/*
 * Derives the text and flags of the composer's controls row from the recipient and the running
 * turn. The functions keep no state and only read their arguments. The notice repacks the row's
 * inputs as a ComposerRunningTurn and hands them to the shared running-turn functions, so the row
 * and the Send button's hint follow one set of rules.
 */
#include "viewmodels/composer/ComposerRecipientRow.h"

#include "base/text/Whitespace.h"
#include "viewmodels/composer/ComposerSendControls.h"

namespace quorell {

std::optional<QString> recipientRowRunningTurnNotice(const ComposerRecipientRowInputs &inputs)
{
    const ComposerRunningTurn turn{.isAgentRunning = inputs.isAgentRunning,
        .onlyThreadStateUpdateLeft = inputs.onlyThreadStateUpdateLeft,
        .runningAgentName = inputs.runningAgentName,
        .goesIntoRunOn = inputs.goesIntoRunOn};
    if (text::isBlank(inputs.text) || !meetsRunningTurn(turn, inputs.recipient))
        return std::nullopt;
    return runningTurnNotice(turn, inputs.recipient, inputs.hasAttachments);
}

QString recipientAccessibilityLabel(const ComposerRecipient &recipient)
{
    // The agents list is tested before toPeople, so a recipient with both is read out by its
    // agentName.
    if (!recipient.agents.isEmpty())
        return QStringLiteral("To %1").arg(recipient.agentName);
    return recipient.toPeople ? QStringLiteral("To everyone here") : recipient.agentName;
}

QString recipientAccessibilityHint(const ComposerRecipient &recipient)
{
    if (!recipient.agents.isEmpty())
        return QStringLiteral("Choose who the next message goes to");
    return recipient.toPeople ? QStringLiteral("Mention one of your agents with @ to ask it") : QString();
}

bool isCurrentRecipient(const ComposerRecipient &recipient, const Role &role)
{
    // With no current agent, no menu item is ticked.
    return recipient.agent && recipient.agent->id == role.id;
}

bool showsHandoffFailure(const ComposerRecipient &recipient)
{
    return recipient.handoffs && recipient.handoffs->failed;
}

} // namespace quorell
