#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct LocalAgentRegisterBody;
struct LocalAgentStatusDTO;

// This machine as a local agent of the service: its registration, the
// statuses of the user's registered agents and the relay address. Nothing
// here sends the account key.

// POST "/local-agents/register" with the body, strict LocalAgentStatusDTO,
// bound to expectedUserId.
APIRequestSpec localAgentRegisterSpec();
QCoro::Task<LocalAgentStatusDTO> registerLocalAgent(LocalAgentRegisterBody body, QString expectedUserId,
    APIClient &client, CancellationToken token = {});

// GET "/local-agents/status", strict array, in the service's order.
APIRequestSpec localAgentStatusesSpec();
QCoro::Task<QList<LocalAgentStatusDTO>> fetchLocalAgentStatuses(std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});

// The WebSocket form of a backend address, "/" trimmed at both ends and any
// path kept: https becomes wss, http becomes ws, the scheme compared in any
// case; a bare host is taken as https. Nothing when the result could carry
// the relay's credentials anywhere unsafe: plain ws to a host other than
// this machine's loopback, another scheme, or no host.
std::optional<QUrl> webSocketBase(const QString &baseAddress);

// webSocketBase + "/api/v1/local-agents/ws?agent_id=" + the encoded id;
// throws APIError invalidURL when there is no safe base.
QUrl localAgentWebSocketURL(const QString &baseAddress, const QString &agentId);

} // namespace quorell
