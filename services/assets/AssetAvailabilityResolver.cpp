/*
 * Decides whether an asset's content can be opened, or which reason locks it. The static rule
 * works on the asset and one flag alone; resolve and resolveAll get that flag from the key
 * callback, and a callback that fails counts as no key.
 */
#include "services/assets/AssetAvailabilityResolver.h"

#include "models/assets/Asset.h"
#include "services/encryption/EncryptionService.h"

namespace quorell {

// The callback keeps a reference, so the encryption service must outlive this resolver.
AssetAvailabilityResolver::AssetAvailabilityResolver(EncryptionService &encryption)
    : m_keyAvailable([&encryption] { return encryption.isDecryptionKeyAvailable(); })
{
}

AssetAvailabilityResolver::AssetAvailabilityResolver(KeyAvailable keyAvailable)
    : m_keyAvailable(std::move(keyAvailable))
{
}

// The order of the checks matters: custody and version are judged before the key, so an
// unsupported scheme is reported as such even when the key is missing too. Version 3 without
// server-readable custody and without a key gives missingContentKey; version 4 there gives
// unsupportedScheme.
AssetAvailability AssetAvailabilityResolver::availability(const Asset &asset, bool keyAtHand)
{
    using R = AssetLockReason;
    if (asset.custody == AssetCustody::unknown)
        return AssetAvailability::locked(R::unsupportedScheme);
    // No version means nothing to decrypt, so the key plays no part.
    if (!asset.encV)
        return AssetAvailability::readable();
    const qint64 version = *asset.encV;
    if (asset.custody == AssetCustody::serverReadable)
        return version == 4 ? AssetAvailability::readable() : AssetAvailability::locked(R::unsupportedScheme);
    if (version < 1 || version > 3)
        return AssetAvailability::locked(R::unsupportedScheme);
    if (version == 2) {
        // Sealed under an automation's grant: always locked; the state only picks why.
        const QString &state = asset.reconciliationStatus.rawValue;
        if (state == u"pending")
            return AssetAvailability::locked(R::automationReconciliationPending);
        if (state == u"failed")
            return AssetAvailability::locked(R::automationReconciliationFailed);
        return AssetAvailability::locked(R::automationGrantExpired);
    }
    return keyAtHand ? AssetAvailability::readable() : AssetAvailability::locked(R::missingContentKey);
}

QCoro::Task<bool> AssetAvailabilityResolver::keyAtHand()
{
    // The await stays inside the try, so an error thrown while the callback's task runs is caught
    // as well.
    try {
        co_return co_await m_keyAvailable();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<AssetAvailability> AssetAvailabilityResolver::resolve(Asset asset)
{
    // The short circuit spares server-readable assets the key request; the rule returns for them
    // before it looks at the flag.
    const bool key = asset.custody == AssetCustody::serverReadable || co_await keyAtHand();
    co_return availability(asset, key);
}

QCoro::Task<QHash<QString, AssetAvailability>> AssetAvailabilityResolver::resolveAll(QList<Asset> assets)
{
    const bool key = co_await keyAtHand();
    QHash<QString, AssetAvailability> byId;
    for (const Asset &asset : assets)
        byId.insert(asset.id, availability(asset, key || asset.custody == AssetCustody::serverReadable));
    co_return byId;
}

} // namespace quorell
