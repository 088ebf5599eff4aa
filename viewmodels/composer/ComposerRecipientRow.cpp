#include "viewmodels/composer/ComposerRecipientRow.h"

#include "base/text/Whitespace.h"
#include "viewmodels/composer/ComposerSendControls.h"

namespace quorell {

std::optional<QString> recipientRowRunningTurnNotice(const ComposerRecipientRowInputs &inputs)
{
    if (text::isBlank(inputs.text) || inputs.recipient.toPeople || !inputs.isAgentRunning
        || inputs.onlyThreadStateUpdateLeft)
        return std::nullopt;
    const QString agentName = inputs.runningAgentName.value_or(inputs.recipient.agentName);
    const std::optional<TurnRoute> route = inputs.hasAttachments ? std::nullopt : inputs.goesIntoRunOn;
    return runningTurnNotice(agentName, route);
}

QString recipientAccessibilityLabel(const ComposerRecipient &recipient)
{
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
    return recipient.agent && recipient.agent->id == role.id;
}

bool showsHandoffFailure(const ComposerRecipient &recipient)
{
    return recipient.handoffs && recipient.handoffs->failed;
}

} // namespace quorell
