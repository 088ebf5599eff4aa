/*
 * Binds the status model's three calls to the backend. load and cancelAll forward the ids the
 * model passes in, while stopTurn has no account parameter and so carries the id read from the
 * handle when the dependencies were made. The client and the chat service are captured by
 * reference, so both have to outlive the functions and the calls started through them.
 */
#include "services/assets/fanout/AssetFanoutStatusModel.h"

#include "api/assets/AssetHandoffEndpoints.h"
#include "models/chat/TurnStateSnapshot.h"
#include "services/chat/ChatService.h"

#include <utility>

namespace quorell {

namespace {

// The turn's state after the stop is not needed; the status read follows.
QCoro::Task<void> liveStopTurn(ChatService &chat, std::optional<QString> accountUserID, QString turnId,
    CancellationToken token)
{
    QCoro::Task<TurnStateSnapshot> cancelling =
        chat.cancelTurn(std::move(turnId), std::move(accountUserID), std::move(token));
    co_await std::move(cancelling);
}

} // namespace

AssetFanoutStatusModel::Dependencies AssetFanoutStatusModel::Dependencies::live(APIClient &client, ChatService &chat,
    AccountHandle account)
{
    // Read first, because the initializer below moves account away before the stopTurn lambda
    // captures the id.
    const QString accountUserID = account.accountId();
    return Dependencies{
        .account = std::move(account),
        .load =
            [&client](QString fanoutId, QString accountUserID, CancellationToken token) {
                return AssetsAPI::fetchFanout(std::move(fanoutId), std::move(accountUserID), client, std::move(token));
            },
        .cancelAll =
            [&client](QString fanoutId, QString accountUserID, CancellationToken token) {
                return AssetsAPI::cancelFanout(std::move(fanoutId), std::move(accountUserID), client, std::move(token));
            },
        .stopTurn =
            [&chat, accountUserID](QString turnId, CancellationToken token) {
                return liveStopTurn(chat, accountUserID, std::move(turnId), std::move(token));
            },
    };
}

} // namespace quorell
