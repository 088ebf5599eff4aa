/*
 * Defines the voice recording failures as one throwable error type that carries a plain code.
 */
#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

enum class VoiceCaptureErrorCode {
    permissionDenied,
    recordingAlreadyActive,
    // Its sentence also stands in for an encoding error that arrives without a message.
    recorderStartFailed,
    notRecording,
    // Thrown when a stop finds no path held; the disk is not looked at.
    missingRecordingFile,
};

class VoiceCaptureError final : public AreaError<VoiceCaptureErrorCode>
{
public:
    using Code = VoiceCaptureErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("VoiceCaptureError"); }
    QString message() const override;
};

} // namespace quorell
