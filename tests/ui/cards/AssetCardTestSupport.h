/*
 * Supplies the asset cards with services that a test controls from outside. AssetCardTestServices
 * holds the doubles and hands them out through services(). Loads and status changes do not finish
 * by themselves: each call records its arguments and leaves a completion in a pending list, and
 * the test finishes that one when it wants the card to go on. The remaining library calls throw,
 * so a card that starts to use one fails at once.
 */
#pragma once

#include "base/async/SharedCompletion.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "api/assets/AssetRequests.h"
#include "api/assets/AssetsAPI.h"
#include "api/assets/ExternalShareRecords.h"
#include "base/notify/NotificationBus.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"
#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "models/assets/AssetUploadCapabilities.h"
#include "models/workspace/Wyrle.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/WyrleSendApps.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingClipboard.h"
#include "ui/cards/AssetCardServices.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <stdexcept>

namespace quorell::test {

// Asset ids are UUIDs: only those make deep links.
inline const QString testAssetId = QStringLiteral("7b1f0c2e-3a4d-4e5f-8a6b-1c2d3e4f5a6b");

// The asset belongs to "w-personal", the default among the wyrles that AssetCardTestServices sets
// up; change both together.
inline Asset testAsset(AssetStatus status = AssetStatus::draft, const QString &id = testAssetId)
{
    Asset asset;
    asset.id = id;
    asset.wyrleId = QStringLiteral("w-personal");
    asset.type = AssetType{QStringLiteral("design_mockup")};
    asset.title = QStringLiteral("Planning board");
    asset.setStatus(status);
    asset.setCustody(AssetCustody::serverReadable);
    asset.versionNumber = 2;
    asset.fileCount = 3;
    return asset;
}

// The id doubles as the name, so a test can look for the id in what is shown.
inline Wyrle testWyrle(const QString &id, bool isDefault)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = id;
    wyrle.isDefault = isDefault;
    return wyrle;
}

// Every asset load waits for the test: each fetch adds a completion.
class ScriptedAssetFetches
{
public:
    // A plain function that returns a task, not a coroutine, so the id and the completion are
    // recorded during the call, before anyone awaits the result. The list keeps a copy of the
    // completion, because the local one is gone on return. Entry n of ids belongs to entry n of
    // pending.
    QCoro::Task<Asset> fetch(QString assetId, CancellationToken token)
    {
        ids.append(assetId);
        SharedCompletion<Asset> completion;
        pending.append(completion);
        return completion.wait(std::move(token));
    }

    QList<QString> ids;
    QList<SharedCompletion<Asset>> pending;
};

// Gives the same answer for any asset. The member is read on each call, so a test can change it
// between two of them. Resolving a whole list yields an empty map.
class FixedAvailability final : public AssetAvailabilityResolving
{
public:
    QCoro::Task<AssetAvailability> resolve(Asset) override { co_return availability; }
    QCoro::Task<QHash<QString, AssetAvailability>> resolveAll(QList<Asset>) override { co_return {}; }

    AssetAvailability availability = AssetAvailability::readable();
};

// Status changes wait for the test; the other calls are not the cards'.
class ScriptedAssetLibrary final : public AssetLibraryLoading
{
public:
    QCoro::Task<QList<Asset>> listAssets(QString, AssetListFilter, CancellationToken) override
    {
        return none<QList<Asset>>();
    }
    QCoro::Task<Asset> performStatusAction(QString assetId, AssetAction action, CancellationToken token) override
    {
        // Recorded together with the completion, so actions and pending stay in step: the test
        // finishes pending[0] to answer actions[0].
        actions.append({assetId, action});
        SharedCompletion<Asset> completion;
        pending.append(completion);
        return completion.wait(std::move(token));
    }
    QCoro::Task<AssetUploadCapabilities> uploadCapabilities(CancellationToken) override
    {
        return none<AssetUploadCapabilities>();
    }
    QCoro::Task<QList<AssetFile>> listFiles(QString, CancellationToken) override { return none<QList<AssetFile>>(); }
    QCoro::Task<QList<AssetRelation>> listRelations(QString, CancellationToken) override
    {
        return none<QList<AssetRelation>>();
    }
    QCoro::Task<QList<AssetExternalShare>> listExternalShares(QString, CancellationToken) override
    {
        return none<QList<AssetExternalShare>>();
    }
    QCoro::Task<QList<AssetAppExport>> listAppExports(QString, CancellationToken) override
    {
        return none<QList<AssetAppExport>>();
    }
    QCoro::Task<QByteArray> downloadData(QString, std::optional<QString>, CancellationToken) override
    {
        return none<QByteArray>();
    }
    QCoro::Task<void> downloadFile(QString, QString, std::optional<QString>, CancellationToken) override
    {
        return none<void>();
    }
    QCoro::Task<QString> downloadToPrivateFolder(QString, std::optional<QString>, CancellationToken) override
    {
        return none<QString>();
    }
    QCoro::Task<AssetsAPI::ExternalShareRevocation> revokeExternalShare(QString, QString, CancellationToken) override
    {
        return none<AssetsAPI::ExternalShareRevocation>();
    }

    QList<std::pair<QString, AssetAction>> actions;
    QList<SharedCompletion<Asset>> pending;

private:
    // Throws from the call itself and not through the task, since there is no co_return in it. The
    // template parameter just lets each method return its own task type.
    template <typename T>
    static QCoro::Task<T> none()
    {
        throw std::logic_error("not used by the cards");
    }
};

// The cards' services over recording doubles; the send apps load nothing
// unless a test fills `apps`.
class AssetCardTestServices
{
public:
    // The callbacks capture this, so this object has to stay in place and outlive the cards made
    // from the result. User and wyrles are read when a card asks, and later changes to them are
    // seen. The account token is taken here, so accountLife must not be null, and a source put in
    // its place afterwards does not reach services handed out before.
    AssetCardServices services()
    {
        return {
            .fetchAsset = [this](QString id,
                              CancellationToken token) { return fetches.fetch(std::move(id), std::move(token)); },
            .availability = availability,
            .library = library,
            .sendApps = sendApps,
            .analytics = analytics.service,
            .clipboard = clipboard,
            .bus = bus,
            .announcer = announcer,
            .currentUserId = [this] { return userId; },
            .account = AccountHandle(QStringLiteral("uid"), accountLife->token()),
            .wyrles = [this] { return wyrles; },
            .views = plainAssetCardViews(),
        };
    }

    // Comes before the analytics, which take it in their initializer; members are built in the
    // order they are declared.
    FakeClock clock;
    RecordedAnalytics analytics{clock};
    NotificationBus bus;
    RecordingClipboard clipboard;
    RecordingAnnouncer announcer;
    ScriptedAssetFetches fetches;
    FixedAvailability availability;
    ScriptedAssetLibrary library;
    // Connected apps by wyrle id. The load callback looks here on each call, so a test can fill it
    // after the services were made.
    QHash<QString, WyrleConnectedApps> apps;
    // The callbacks read the members when they run and not when they are made. wyrles is declared
    // further down, so its callback may run only once this object is fully built.
    WyrleSendApps sendApps{{
        .load = [this](QString wyrleId) -> QCoro::Task<WyrleConnectedApps> {
            // Thrown inside a coroutine, so the failure arrives through the task, as a failed load
            // would. An empty entry for a wyrle is different: it loads successfully with no apps.
            if (!apps.contains(wyrleId))
                throw std::runtime_error("no apps");
            co_return WyrleConnectedApps(apps.value(wyrleId));
        },
        .wyrles = [this] { return wyrles; },
        .bus = bus,
    }};
    std::optional<QString> userId = QStringLiteral("user-1");
    // The session of "uid", whom the cards are made for; a test ends it.
    std::unique_ptr<CancellationSource> accountLife = std::make_unique<CancellationSource>();
    // One default and one other wyrle, so a test can tell whether a card picks the right one. The
    // default has the id that testAsset() uses.
    QList<Wyrle> wyrles{testWyrle(QStringLiteral("w-personal"), true), testWyrle(QStringLiteral("w-team"), false)};
};

} // namespace quorell::test
