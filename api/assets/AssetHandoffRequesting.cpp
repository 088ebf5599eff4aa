/*
 * Sends the hand-off through a client held by reference, which must outlive this object and each
 * task it started.
 */
#include "api/assets/AssetHandoffRequesting.h"

#include "api/assets/AssetHandoffRecords.h"
#include "api/client/APIClient.h"

namespace quorell {

LiveAssetHandoffRequesting::LiveAssetHandoffRequesting(APIClient &client)
    : m_client(client)
{
}

QCoro::Task<AssetsAPI::SendToAgentResponse> LiveAssetHandoffRequesting::sendToAgent(APIRequestSpec spec,
    AssetsAPI::SendToAgentRequest request, QString userId, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    // request is passed without a move; it lives in this coroutine's frame until the awaited call
    // ends.
    co_return co_await m_client.request<AssetsAPI::SendToAgentResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

} // namespace quorell
