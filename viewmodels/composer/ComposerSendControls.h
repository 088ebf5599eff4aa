#pragma once

#include <QtCore/QString>

namespace quorell {

// What decides whether the composer may send now.
struct ComposerSendState
{
    QString text{};
    bool isDisabled = false;
    bool isKeyVerified = false;
    bool isUploading = false;
    bool isSubmittingSend = false;
    bool isRecordingVoice = false;
};

// True while nothing may be sent: a blank text (attachments alone never make
// a message), a disabled composer, an unchecked key, an upload or a send in
// flight, or a recording.
bool isSendBlocked(const ComposerSendState &state);

} // namespace quorell
