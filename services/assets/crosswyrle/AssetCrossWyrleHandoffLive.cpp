/*
 * Builds the coordinator's dependencies from the real client, key service and user defaults. Most
 * entries are thin lambdas that forward their arguments, with the account id and token, to one API
 * call. Two need several steps and are coroutines of their own: an upload first computes the
 * digest of the sealed bytes, and the account key is verified before it is loaded. The lambdas
 * hold the client and the encryption service by reference, so the result must not outlive them.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "api/assets/AssetHandoffEndpoints.h"
#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/async/BackgroundWork.h"
#include "platform/crypto/CryptoThreadState.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/SHA256.h"

namespace quorell {

namespace {

// The strings and bytes are taken by value because the coroutine suspends while hashing and must
// own them until the upload; the client is only referenced.
QCoro::Task<void> uploadedCrossWyrleFile(QString transferId, QString targetFileId, QByteArray sealed,
    QString accountUserID, APIClient &client, CancellationToken token)
{
    // The digest of a large box is worked out on a worker, like its sealing.
    auto digesting = [sealed] {
        // Declared before the hashing, so it is destroyed on the worker thread only after
        // sha256Hex has produced its result.
        const CryptoThreadStateRelease cryptoRelease;
        return sha256Hex(sealed);
    };
    // The closure has its own copy of sealed, which Qt shares without duplicating the bytes, so
    // moving sealed into the upload below doesn't affect it.
    FutureResult<QString> digestFuture = runInBackground(std::move(digesting));
    const QString digest = co_await digestFuture;
    co_await AssetsAPI::uploadTransferFile(std::move(transferId), std::move(targetFileId), std::move(sealed), digest,
        std::move(accountUserID), client, std::move(token));
}

// The account key of accountUserID, checked against the backend's
// fingerprint, with the signed-in user checked around every wait: another
// account, or none, fails with the key service's changed-user error.
QCoro::Task<SymmetricKey> crossWyrleAccountKey(QString accountUserID, EncryptionService &encryption,
    CancellationToken token)
{
    // Checked before the first wait, so that a call for an account that isn't signed in fails
    // before any verification starts.
    encryption.requireCurrentFirebaseUser(accountUserID);
    const bool verified = co_await encryption.verifyKey(accountUserID, std::move(token));
    // A false answer is turned into an exception, so the caller either gets a verified key or a
    // failure and never has to test for an empty key.
    if (!verified)
        throw APIError(apierror::EncryptionKeyUnavailable{});
    encryption.requireCurrentFirebaseUser(accountUserID);
    const QString keychainAccount = encryption.keychainAccount(accountUserID);
    // A SymmetricKey is exactly 32 bytes: a stored item of any other size
    // fails the load as a storage failure.
    SymmetricKey key = co_await encryption.loadKey(keychainAccount);
    // The user can change while the key is being loaded; without this last check, the former
    // account's key would be handed out.
    encryption.requireCurrentFirebaseUser(accountUserID);
    co_return key;
}

} // namespace

AssetCrossWyrleHandoffCoordinator::Dependencies AssetCrossWyrleHandoffCoordinator::live(APIClient &client,
    RoleService &roles, AccountHandle account, EncryptionService &encryption, UserDefaults &defaults,
    std::function<bool()> agentSendsBlocked, VisibleRolesForCurrentUser visibleRoles)
{
    // Serves only as a source of parts: loadRoles, loadThreads and makeUUID are moved out below.
    // Each is a separate member, so moving one leaves the others usable.
    AssetAgentDestinationLoading destinations = AssetAgentDestinationLoading::live(client, roles);
    Dependencies dependencies;
    dependencies.account = std::move(account);
    dependencies.loadWyrles = [&client](QString accountUserID, CancellationToken token) {
        return WyrlesAPI::listWyrles(std::move(accountUserID), client, std::move(token));
    };
    dependencies.loadRoles = std::move(destinations.loadRoles);
    dependencies.loadThreads = std::move(destinations.loadThreads);
    // The idempotency key comes from the caller and is passed on unchanged, so repeating a send
    // under the same key reaches the backend as the same request rather than a new one.
    dependencies.prepare = [&client](QString sourceAssetId, AssetsAPI::CrossWyrleHandoffRequest request,
                               QUuid idempotencyKey, QString accountUserID, CancellationToken token) {
        return AssetsAPI::startCrossWyrleHandoff(std::move(sourceAssetId), std::move(request), idempotencyKey,
            std::move(accountUserID), client, std::move(token));
    };
    dependencies.downloadSourceFile = [&client](QString transferId, QString sourceFileId, QString accountUserID,
                                          CancellationToken token) {
        return AssetsAPI::downloadTransferSourceFile(std::move(transferId), std::move(sourceFileId),
            std::move(accountUserID), client, std::move(token));
    };
    dependencies.upload = [&client](QString transferId, QString targetFileId, QByteArray sealed, QString accountUserID,
                              CancellationToken token) {
        // The caller supplies just the sealed bytes; the digest that the endpoint also takes is
        // worked out inside the helper.
        return uploadedCrossWyrleFile(std::move(transferId), std::move(targetFileId), std::move(sealed),
            std::move(accountUserID), client, std::move(token));
    };
    dependencies.finalize = [&client](QString transferId, AssetsAPI::TransferFinalizeRequest request, QUuid traceId,
                                QString accountUserID, CancellationToken token) {
        return AssetsAPI::finalizeTransfer(std::move(transferId), std::move(request), traceId, std::move(accountUserID),
            client, std::move(token));
    };
    dependencies.cancel = [&client](QString transferId, QString accountUserID, CancellationToken token) {
        return AssetsAPI::cancelTransfer(std::move(transferId), std::move(accountUserID), client, std::move(token));
    };
    // Captures the encryption service rather than a key, so each call verifies and loads the key
    // afresh and checks the signed-in user again.
    dependencies.userKey = [&encryption](QString accountUserID, CancellationToken token) {
        return crossWyrleAccountKey(std::move(accountUserID), encryption, std::move(token));
    };
    dependencies.operations = AssetCrossWyrleOperationStore::live(defaults);
    dependencies.makeUUID = std::move(destinations.makeUUID);
    dependencies.agentSendsBlocked = std::move(agentSendsBlocked);
    dependencies.visibleRoles = std::move(visibleRoles);
    return dependencies;
}

} // namespace quorell
