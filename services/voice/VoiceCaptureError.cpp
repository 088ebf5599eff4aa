/*
 * Picks the sentence for each voice recording failure from its code. The switch has no default, so
 * a compiler that warns about unhandled enumerators can point out a new code without a sentence.
 */
#include "services/voice/VoiceCaptureError.h"

namespace quorell {

QString VoiceCaptureError::message() const
{
    switch (code()) {
    case Code::permissionDenied:
        return QStringLiteral("Microphone access is required to record voice commands.");
    case Code::recordingAlreadyActive:
        return QStringLiteral("A voice recording is already in progress.");
    case Code::recorderStartFailed:
        return QStringLiteral("Unable to start voice recording.");
    case Code::notRecording:
        return QStringLiteral("No voice recording is currently active.");
    case Code::missingRecordingFile:
        return QStringLiteral("The recorded audio file could not be found.");
    }
    // Reached only by a value outside the enumerators; it shares the sentence of
    // recorderStartFailed.
    return QStringLiteral("Unable to start voice recording.");
}

} // namespace quorell
