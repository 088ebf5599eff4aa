#pragma once

#include "models/timeline/SystemStatusCardViewModel.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class StreamingSession;
class ChatTimelineEntry;

// The thread screen's small derived values as pure rules over what they
// read; EnhancedChatModel feeds them its state and its view model's. A text
// counts only when it is non-blank (not empty once whitespace and newlines
// are trimmed); what is shown keeps its stored form.
namespace EnhancedChatDerivedValues {

// The voice error, else the workspace-event error; none when both are blank.
std::optional<QString> errorBannerText(const std::optional<QString> &voiceCaptureError,
    const std::optional<QString> &workspaceEventError);

// The server completed the session's turn and no reply has arrived.
bool turnCompletedWithoutReply(const StreamingSession *session);

// One card for a non-blank stream error, keyed "local-stream-error-" and the
// thread id: a delivery error when the turn completed without a reply, else
// a connection error.
QList<SystemStatusCardViewModel> localStreamStatuses(const QString &threadId,
    const std::optional<QString> &streamSessionError, bool turnCompletedWithoutReply);

// Sending and, with a session, its renderer not terminal.
bool isTurnInFlight(bool isSending, const StreamingSession *session);

struct SendingRowInputs
{
    bool isSending = false;
    bool isProcessingWorkspaceEvent = false;
    bool isSubmittingVoiceEvent = false;
    const StreamingSession *session = nullptr;
};

// Whether the timeline shows its "Sending…" row under the entries.
bool showsSendingRow(const QList<ChatTimelineEntry> &entries, const SendingRowInputs &inputs);
// Whether that row speaks of a voice message.
bool sendingRowIsVoice(const SendingRowInputs &inputs);

} // namespace EnhancedChatDerivedValues

} // namespace quorell
