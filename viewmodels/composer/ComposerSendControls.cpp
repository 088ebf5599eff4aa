#include "viewmodels/composer/ComposerSendControls.h"

namespace quorell {

bool isSendBlocked(const ComposerSendState &state)
{
    return state.text.trimmed().isEmpty() || state.isDisabled || !state.isKeyVerified || state.isUploading
        || state.isSubmittingSend || state.isRecordingVoice;
}

} // namespace quorell
