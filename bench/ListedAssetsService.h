/*
 * Stands in for the backend behind the asset library model, so a benchmark times the model and not
 * a network. The caller fills the service's list, makes the other collaborators itself and passes
 * them all to the function at the end, which joins them with fixed answers into one set of
 * dependencies. Listing is the one service call that succeeds; the others throw.
 */
#pragma once

#include "api/assets/AssetRequests.h"
#include "api/assets/AssetsAPI.h"
#include "models/assets/AssetAction.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/BackendUser.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include <stdexcept>

namespace quorell::bench {

// An asset service that only lists: the library benchmarks read nothing else,
// so anything else they reach fails loudly.
class ListedAssetsService final : public AssetLibraryLoading
{
public:
    // Set by the caller before the model lists. Left empty, the library simply has no assets.
    QList<Asset> listed;

    // The id, filter and token are ignored, so a filtered request gets the whole list too. Nothing
    // is awaited, so the task finishes without a turn of the event loop.
    QCoro::Task<QList<Asset>> listAssets(QString, AssetListFilter, CancellationToken) override { co_return listed; }
    // Without a co_return this is a plain function, not a coroutine: the exception leaves at the
    // call itself, before there is a task to await. The same holds for the overrides below.
    QCoro::Task<Asset> performStatusAction(QString, AssetAction, CancellationToken) override { throw unused(); }
    QCoro::Task<AssetUploadCapabilities> uploadCapabilities(CancellationToken) override { throw unused(); }
    QCoro::Task<QList<AssetFile>> listFiles(QString, CancellationToken) override { throw unused(); }
    QCoro::Task<QList<AssetRelation>> listRelations(QString, CancellationToken) override { throw unused(); }
    QCoro::Task<QList<AssetExternalShare>> listExternalShares(QString, CancellationToken) override { throw unused(); }
    QCoro::Task<QList<AssetAppExport>> listAppExports(QString, CancellationToken) override { throw unused(); }
    QCoro::Task<QByteArray> downloadData(QString, std::optional<QString>, CancellationToken) override
    {
        throw unused();
    }
    QCoro::Task<void> downloadFile(QString, QString, std::optional<QString>, CancellationToken) override
    {
        throw unused();
    }
    QCoro::Task<QString> downloadToPrivateFolder(QString, std::optional<QString>, CancellationToken) override
    {
        throw unused();
    }
    QCoro::Task<AssetsAPI::ExternalShareRevocation> revokeExternalShare(QString, QString, CancellationToken) override
    {
        throw unused();
    }

private:
    // Returns the exception instead of throwing it, so that each override ends in a visible throw
    // and needs no return value.
    static std::logic_error unused() { return std::logic_error("not used by the library benchmarks"); }
};

class SilentAnnouncer final : public AccessibilityAnnouncer
{
public:
    void announce(const QString &, AnnouncementPriority) override {}
};

// A library model's dependencies over these, for one signed-in bench user
// whose user record is not in, and nothing else reached.
inline AssetLibraryViewModel::Dependencies listedLibraryDependencies(ListedAssetsService &service,
    AssetAvailabilityResolver &resolver, AssetSearchIndex &index, SilentAnnouncer &announcer,
    const BackendUser &backendUser)
{
    // Designated initializers must keep the order in which the fields are declared. The generation
    // is 1 at every call, so work begun under one generation still finds the same one when it
    // ends.
    return {
        .service = service,
        .availabilityResolver = resolver,
        .searchIndex = index,
        .announcer = announcer,
        .bootstrapGeneration = [] { return qint64(1); },
        .fetchAsset = [](QString, CancellationToken) -> QCoro::Task<Asset> { throw std::logic_error("unused"); },
        .deleteProposal = [](QString, QString, CancellationToken) -> QCoro::Task<void> {
            throw std::logic_error("unused");
        },
        .accountId = QStringLiteral("bench-user"),
        .backendUser = backendUser,
        .connectedApps = [](const Asset &) { return std::optional<WyrleConnectedApps>(); },
        .finishAttempt = [](const FeatureAttempt &, FeatureAttemptOutcome, std::optional<AnalyticsFailureCategory>) {},
        .announceProposalChange = [](std::optional<QString>, std::optional<QString>, QString) {},
    };
}

} // namespace quorell::bench
