/*
 * Builds the event request for an uploaded voice note and passes it to the workspace events
 * endpoint, returning the endpoint's task as it is.
 */
#include "services/workspace/WorkspaceEventService.h"

#include <utility>

namespace quorell {

namespace {

WorkspaceEventsAPI::WorkspaceEventRequest voiceNoteEvent(const QString &threadId, const QString &audioFileId)
{
    WorkspaceEventsAPI::WorkspaceEventRequest request;
    request.threadId = threadId;
    request.modality = QStringLiteral("voice_note");
    request.audioFileId = audioFileId;
    request.autoApply = true;
    return request;
}

} // namespace

WorkspaceEventService::WorkspaceEventService(APIClient &client)
    : m_client(client)
{
}

// The request copies both ids before the task is returned, so the caller's strings need to live
// only for the call; the client must outlive the task.
QCoro::Task<WorkspaceEventsAPI::WorkspaceEventResponse> WorkspaceEventService::sendVoiceEvent(const QString &threadId,
    const QString &audioFileId, std::optional<QString> expectedUserId)
{
    // Not a coroutine itself: the endpoint's operation owns its arguments.
    return WorkspaceEventsAPI::sendEvent(voiceNoteEvent(threadId, audioFileId), std::move(expectedUserId), m_client);
}

} // namespace quorell
