/*
 * Works out the thread screen's error banner, stream error card and sending row from values passed
 * in, keeping no state of its own. The session pointer may be null and is read only during the
 * call. Whether a turn completed without a reply is computed by one function and taken as a plain
 * flag by the card builder.
 */
#include "viewmodels/thread/EnhancedChatDerivedValues.h"

#include "base/text/Whitespace.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/TurnStatusLineViewModel.h"
#include "services/streaming/StreamingSession.h"
#include "services/timeline/WorkspaceTimelineRendering.h"

#include <algorithm>
#include <variant>

namespace quorell::EnhancedChatDerivedValues {

namespace {

bool derivedIsNonBlank(const std::optional<QString> &text)
{
    return text && !text::isBlank(*text);
}

// Without a session the answer is false, so a send that has no session yet counts as in flight.
bool derivedRendererIsTerminal(const StreamingSession *session)
{
    return session && session->turnSessionStore().rendererState().isTerminal;
}

} // namespace

std::optional<QString> errorBannerText(const std::optional<QString> &voiceCaptureError,
    const std::optional<QString> &workspaceEventError)
{
    if (derivedIsNonBlank(voiceCaptureError))
        return voiceCaptureError;
    if (derivedIsNonBlank(workspaceEventError))
        return workspaceEventError;
    return std::nullopt;
}

bool turnCompletedWithoutReply(const StreamingSession *session)
{
    if (!session)
        return false;
    const auto &terminal = session->turnSessionStore().terminalState();
    // A turn still running has no terminal state, and one that ended in another way has a
    // different kind; both give false.
    return terminal && terminal->kind == TurnSessionStore::TerminalState::Kind::completed
        && !session->completedMessage();
}

QList<SystemStatusCardViewModel> localStreamStatuses(const QString &threadId,
    const std::optional<QString> &streamSessionError, bool turnCompletedWithoutReply)
{
    if (!derivedIsNonBlank(streamSessionError))
        return {};
    const SystemStatusDisplayState state = turnCompletedWithoutReply ? SystemStatusDisplayState::localDeliveryError
                                                                     : SystemStatusDisplayState::localConnectionError;
    // The id depends on the thread alone, so successive errors in one thread share a card id. The
    // text is trimmed here, unlike the banner's.
    return {SystemStatusCardViewModel::make(QStringLiteral("local-stream-error-") + threadId, state, std::nullopt,
        text::trimWhitespaceAndNewlines(*streamSessionError), false)};
}

bool isTurnInFlight(bool isSending, const StreamingSession *session)
{
    return isSending && !derivedRendererIsTerminal(session);
}

bool showsSendingRow(const QList<ChatTimelineEntry> &entries, const SendingRowInputs &inputs)
{
    // Looks at the whole list, not just its end: one blocking card or one turn status line
    // anywhere hides the row. A status card that does not block leaves the search running.
    const bool hidesRow = std::any_of(entries.cbegin(), entries.cend(), [](const ChatTimelineEntry &entry) {
        if (const auto *card = entry.as<SystemStatusCardViewModel>())
            return card->isBlocking;
        return entry.holds<TurnStatusLineViewModel>();
    });
    if (hidesRow)
        return false;
    // While sending, the other two flags are not consulted: a terminal renderer or an answer after
    // the last user message hides the row even if a voice event is being submitted.
    if (inputs.isSending) {
        if (derivedRendererIsTerminal(inputs.session))
            return false;
        return !WorkspaceTimelineRendering::hasAnswerAfterLastUserMessage(entries);
    }
    return inputs.isProcessingWorkspaceEvent || inputs.isSubmittingVoiceEvent;
}

bool sendingRowIsVoice(const SendingRowInputs &inputs)
{
    // Sending wins over the voice flags here as well. The entries are not consulted, so this can
    // be true while showsSendingRow says false.
    if (inputs.isSending)
        return false;
    return inputs.isProcessingWorkspaceEvent || inputs.isSubmittingVoiceEvent;
}

} // namespace quorell::EnhancedChatDerivedValues
