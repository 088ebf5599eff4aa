#pragma once

#include "platform/audio/AudioCapture.h"

namespace quorell {

// The microphone through Qt Multimedia. The desktop has no microphone
// permission to ask for: a machine with an audio input counts as
// authorized, one without as restricted (there is nothing to record).
class QtAudioCapture final : public AudioCapture
{
public:
    MicrophoneAuthorization microphoneAuthorization() const override;
    QCoro::Task<bool> requestMicrophoneAccess() override;
    std::unique_ptr<AudioRecording> makeRecording(const QString &filePath,
        const AudioRecordingSettings &settings) override;
};

} // namespace quorell
