#pragma once

#include "api/workspaceevents/WorkspaceEventsAPI.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// Hands recorded voice notes to the backend as workspace events; both voice
// paths (the chat screen and the send queue's voice dispatch) go through it.
// Holds no state. Each account's session makes one over its client. Main
// thread only.
class WorkspaceEventService
{
public:
    explicit WorkspaceEventService(APIClient &client);

    // The already uploaded audio file of the thread as a "voice_note" event
    // that the backend applies at once, for expectedUserId when given. Fails
    // with the endpoint's error unchanged.
    QCoro::Task<WorkspaceEventsAPI::WorkspaceEventResponse> sendVoiceEvent(const QString &threadId,
        const QString &audioFileId, std::optional<QString> expectedUserId);

private:
    APIClient &m_client;
};

} // namespace quorell
