#pragma once

#include "services/analytics/AnalyticsVocabulary.h"

#include <QtCore/QString>

#include <optional>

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

// Where a message typed now goes while an agent runs: into the run between
// steps on the given route, or, with none, after the run.
QString runningTurnNotice(const QString &agentName, std::optional<TurnRoute> route);

} // namespace quorell
