#include "viewmodels/composer/ComposerSendControls.h"

namespace quorell {

bool isSendBlocked(const ComposerSendState &state)
{
    return state.text.trimmed().isEmpty() || state.isDisabled || !state.isKeyVerified || state.isUploading
        || state.isSubmittingSend || state.isRecordingVoice;
}

QString runningTurnNotice(const QString &agentName, std::optional<TurnRoute> route)
{
    if (!route)
        return QStringLiteral("Sends when ") + agentName + QStringLiteral(" finishes");
    if (*route == TurnRoute::hermes)
        return agentName + QStringLiteral(" sees this between steps");
    return agentName + QStringLiteral(" may see this between steps");
}

} // namespace quorell
