#pragma once

#include "models/assets/AssetAvailability.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

struct Asset;
class EncryptionService;

// Whether assets' content opens on this device, for the screens that show them.
class AssetAvailabilityResolving
{
public:
    virtual ~AssetAvailabilityResolving() = default;
    // Never fails.
    virtual QCoro::Task<AssetAvailability> resolve(Asset asset) = 0;
    // By asset id; the later of two assets with one id wins. Never fails.
    virtual QCoro::Task<QHash<QString, AssetAvailability>> resolveAll(QList<Asset> assets) = 0;
};

// The rule from custody, scheme version and reconciliation state, with the
// account key's presence asked of the encryption service.
class AssetAvailabilityResolver final : public AssetAvailabilityResolving
{
public:
    // Whether the account key can be had now; an error counts as no.
    using KeyAvailable = std::function<QCoro::Task<bool>()>;

    explicit AssetAvailabilityResolver(EncryptionService &encryption);
    explicit AssetAvailabilityResolver(KeyAvailable keyAvailable);

    // The pure rule. Callers without an answer from the encryption service
    // pass keyAtHand = the asset is server-readable.
    static AssetAvailability availability(const Asset &asset, bool keyAtHand);

    // Asks the key only when the asset is not server-readable.
    QCoro::Task<AssetAvailability> resolve(Asset asset) override;
    // Asks the key exactly once, even for an empty list.
    QCoro::Task<QHash<QString, AssetAvailability>> resolveAll(QList<Asset> assets) override;

private:
    QCoro::Task<bool> keyAtHand();

    KeyAvailable m_keyAvailable;
};

} // namespace quorell
