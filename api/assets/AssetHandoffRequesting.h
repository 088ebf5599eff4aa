#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
namespace AssetsAPI {
struct SendToAgentRequest;
struct SendToAgentResponse;
} // namespace AssetsAPI

// How the hand-off flow sends an asset to an agent, so that it can be given
// another client.
class AssetHandoffRequesting
{
public:
    virtual ~AssetHandoffRequesting() = default;

    // spec is AssetsAPI::agentSendSpec's; the request goes as its JSON body, only
    // while userId is the one signed in. The client's errors come through
    // unchanged; nothing is retried.
    virtual QCoro::Task<AssetsAPI::SendToAgentResponse> sendToAgent(APIRequestSpec spec,
        AssetsAPI::SendToAgentRequest request, QString userId, CancellationToken token = {}) = 0;
};

// The account's API client as the hand-off's sender.
class LiveAssetHandoffRequesting final : public AssetHandoffRequesting
{
public:
    explicit LiveAssetHandoffRequesting(APIClient &client);

    QCoro::Task<AssetsAPI::SendToAgentResponse> sendToAgent(APIRequestSpec spec,
        AssetsAPI::SendToAgentRequest request, QString userId, CancellationToken token = {}) override;

private:
    APIClient &m_client;
};

} // namespace quorell
