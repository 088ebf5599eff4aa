/*
 * Decides from plain values what the composer's send and voice buttons may do, which button fills
 * the send slot, and what is said about a running turn. Nothing is stored, so each answer holds
 * only for the state passed in. The notice for a whole composer state picks the agent's name and
 * the route, then leaves the wording to the overload that takes just those two.
 */
#include "viewmodels/composer/ComposerSendControls.h"

#include "base/text/Whitespace.h"
#include "viewmodels/composer/ComposerInputs.h"

namespace quorell {

bool isSendBlocked(const ComposerSendState &state)
{
    return text::isBlank(state.text) || state.isDisabled || !state.isKeyVerified || state.isUploading
        || state.isSubmittingSend || state.isRecordingVoice;
}

bool isMicDisabled(const ComposerSendState &state)
{
    // A running recording lifts four of the limits below, but not a send in flight, missing
    // callbacks or an upload. With a blocker set and a recording running, the first test is passed
    // over and the button stays usable unless one of those three holds.
    const bool recording = state.isRecordingVoice;
    if (state.hasSendBlocker && !recording)
        return true;
    if (state.isSubmittingSend || !state.hasVoiceCallbacks)
        return true;
    if (state.isVoiceBusy && !recording)
        return true;
    if (state.isUploading)
        return true;
    if (state.isDisabled && !recording)
        return true;
    return !state.isKeyVerified && !recording;
}

bool allowsVoiceHold(const ComposerSendState &state)
{
    if (!state.hasVoiceCallbacks || state.isUploading || !text::isBlank(state.text))
        return false;
    // A running recording keeps the handlers in place even when the composer is disabled or busy;
    // otherwise releasing Space could no longer stop it.
    return state.isRecordingVoice || (!state.isDisabled && !state.isVoiceBusy);
}

bool showsMicButton(const ComposerSendState &state, bool isVoicePressActive)
{
    return !state.hasSendBlocker || state.isRecordingVoice || isVoicePressActive;
}

QString runningTurnNotice(const QString &agentName, std::optional<TurnRoute> route)
{
    // For an agent named Ada, no route gives "Sends when Ada finishes", hermes gives "Ada sees
    // this between steps", and another route gives "Ada may see this between steps".
    if (!route)
        return QStringLiteral("Sends when ") + agentName + QStringLiteral(" finishes");
    if (*route == TurnRoute::hermes)
        return agentName + QStringLiteral(" sees this between steps");
    return agentName + QStringLiteral(" may see this between steps");
}

bool meetsRunningTurn(const ComposerRunningTurn &turn, const ComposerRecipient &recipient)
{
    return !recipient.toPeople && turn.isAgentRunning && !turn.onlyThreadStateUpdateLeft;
}

QString runningAgentName(const ComposerRunningTurn &turn, const ComposerRecipient &recipient)
{
    return turn.runningAgentName.value_or(recipient.agentName);
}

QString runningTurnNotice(const ComposerRunningTurn &turn, const ComposerRecipient &recipient, bool hasAttachments)
{
    const std::optional<TurnRoute> route = hasAttachments ? std::nullopt : turn.goesIntoRunOn;
    return runningTurnNotice(runningAgentName(turn, recipient), route);
}

QString sendAccessibilityHint(const ComposerRunningTurn &turn, const ComposerRecipient &recipient, bool hasAttachments,
    bool isKeyVerified)
{
    // The key comes first: while it is unchecked nothing can be sent, so where the message would
    // go does not matter yet.
    if (!isKeyVerified)
        return QStringLiteral("Available once your encryption key is checked");
    if (meetsRunningTurn(turn, recipient))
        return runningTurnNotice(turn, recipient, hasAttachments);
    return {};
}

ComposerSendSlotVariant sendSlotVariant(bool hasSendBlocker, bool canStop, const QString &text, bool isRecordingVoice)
{
    if (hasSendBlocker)
        return ComposerSendSlotVariant::setup;
    // Typed text turns Stop back into Send, so a message can be written while the turn runs; a
    // blank field with a running recording also keeps Send.
    if (canStop && text::isBlank(text) && !isRecordingVoice)
        return ComposerSendSlotVariant::stop;
    return ComposerSendSlotVariant::send;
}

} // namespace quorell
