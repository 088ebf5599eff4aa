#pragma once

#include "api/assets/AssetRequests.h"
#include "api/assets/AssetsAPI.h"
#include "models/assets/AssetAction.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/assets/AssetLibraryService.h"

#include <stdexcept>

namespace quorell::bench {

// An asset service that only lists: the library benchmarks read nothing else,
// so anything else they reach fails loudly.
class ListedAssetsService final : public AssetLibraryLoading
{
public:
    QList<Asset> listed;

    QCoro::Task<QList<Asset>> listAssets(QString, AssetListFilter, CancellationToken) override { co_return listed; }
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
    static std::logic_error unused() { return std::logic_error("not used by the library benchmarks"); }
};

class SilentAnnouncer final : public AccessibilityAnnouncer
{
public:
    void announce(const QString &, AnnouncementPriority) override {}
};

} // namespace quorell::bench
