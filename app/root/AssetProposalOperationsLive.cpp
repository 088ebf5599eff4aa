/*
 * Fills a table of functions with the live proposal calls, so that the code using the table needs
 * neither the client nor the bus. Requests go straight to the API functions and their results are
 * returned untouched. The notices are separate entries: no request here posts one, so the caller
 * has to do so once a change has succeeded.
 */
#include "app/root/AssetProposalOperationsLive.h"

#include "api/assetproposals/AssetProposalsAPI.h"
#include "api/threads/ThreadsAPI.h"
#include "models/assets/AssetProposal.h"
#include "models/workspace/Thread.h"
#include "services/assets/AssetProposalChange.h"

namespace quorell {

// The client and bus are held by reference and must outlive the table and its copies.
AssetProposalOperations liveAssetProposalOperations(APIClient &api, NotificationBus &bus,
    std::function<OptionalRef<ThreadService>()> accountThreads)
{
    namespace P = AssetProposalsAPI;
    // Fetching and listing take a cancellation token, while the calls that change something take
    // the acting user's id and no token, so a change once sent can't be cancelled through this
    // table.
    return {
        .fetch =
            [&api](QString proposalId, CancellationToken token) {
                return P::fetchProposal(std::move(proposalId), api, std::move(token));
            },
        .approve = [&api](QString proposalId, qint64 version,
                       QString userId) { return P::approve(std::move(proposalId), version, std::move(userId), api); },
        .withdraw = [&api](QString proposalId,
                        QString userId) { return P::withdraw(std::move(proposalId), std::move(userId), api); },
        .remove = [&api](QString proposalId,
                      QString userId) { return P::deleteProposal(std::move(proposalId), std::move(userId), api); },
        .listProposalThreads =
            [&api](QString wyrleId, CancellationToken token) {
                return P::listProposalThreads(std::move(wyrleId), api, std::move(token));
            },
        .listThreads =
            [&api](QString wyrleId, CancellationToken token) {
                return ThreadsAPI::listThreads(std::move(wyrleId), false, std::nullopt, api, std::move(token));
            },
        .listProposals =
            [&api](QString wyrleId, CancellationToken token) {
                return P::listProposals(std::move(wyrleId), api, std::move(token));
            },
        .proposeInThread =
            [&api](QString assetId, QString threadId, QString idempotencyKey, QString userId) {
                // The idempotency key comes from the caller and is passed on unchanged; a retry of
                // the same proposal should reuse its key, since a fresh one makes it a new
                // request.
                return P::proposeInThread(std::move(assetId), std::move(threadId), std::move(idempotencyKey),
                    std::move(userId), api);
            },
        .addVersion =
            [&api](QString proposalId, QString assetId, qint64 expectedVersion, QString userId) {
                return P::addVersion(std::move(proposalId), std::move(assetId), expectedVersion, std::move(userId),
                    api);
            },
        .didChange =
            [&bus, accountThreads](const AssetProposal &proposal, const std::optional<QString> &extraAssetId) {
                // Asks for the thread service at the time of the notice, so it goes through the
                // account signed in then, or through none.
                postAssetProposalDidChange(accountThreads(), bus, proposal, extraAssetId);
            },
        .deleted =
            [&bus, accountThreads](const std::optional<QString> &threadId, const std::optional<QString> &wyrleId,
                const QString &assetId) {
                postAssetProposalDeleted(accountThreads(), bus, threadId, wyrleId, assetId);
            },
    };
}

} // namespace quorell
