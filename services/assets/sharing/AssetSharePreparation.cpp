/*
 * Turns the sheet's choices into what a create and its retries need: request body, sealed files,
 * keys and idempotency key. prepare() looks up the chosen ids in m_files and feeds the files to
 * one ExternalShareSealer, whose order of calls fixes their positions. It assigns no member, so a
 * failure leaves an earlier preparation as it was.
 */
#include "services/assets/sharing/AssetShareCoordinator.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "services/assets/sharing/ExternalShareSealing.h"
#include "services/assets/sharing/ShareError.h"
#include "services/encryption/crypto/SecretWipe.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <utility>

namespace quorell {

// Downloads, checks and seals the chosen files one at a time, each whole in
// memory; only the sealed boxes are kept, so a retry needs no download.
QCoro::Task<AssetShareCoordinator::Prepared> AssetShareCoordinator::prepare(Choices choices, CancellationToken token)
{
    const QPointer<AssetShareCoordinator> self(this);
    ExternalShareSealer sealer(SymmetricKey::generate());
    QList<AssetFile> chosen;
    for (const QString &id : std::as_const(choices.fileIds)) {
        const auto found =
            std::find_if(m_files.cbegin(), m_files.cend(), [&id](const AssetFile &file) { return file.id == id; });
        // An id that is not listed is left out and takes no position: of a, x, b with x unknown, b
        // is sealed at position 1.
        if (found != m_files.cend())
            chosen.append(*found);
    }
    for (const AssetFile &file : std::as_const(chosen)) {
        QString assetId = m_asset.id;
        QString fileId = file.id;
        QString account = m_accountUserID;
        auto downloading = m_deps.downloadFile(std::move(assetId), std::move(fileId), std::move(account), token);
        QByteArray plaintext = co_await std::move(downloading);
        // Runs at the end of each pass, and also when a check below throws.
        const auto wipePlaintext = qScopeGuard([&plaintext] { wipeSecret(plaintext); });
        if (!self)
            throw Cancelled();
        if (!matchesListedChecksum(file, plaintext))
            throw ShareError(ShareError::Kind::fileChanged);
        sealer.addFile(file, plaintext);
    }
    SymmetricKey grantSecret = SymmetricKey::generate();
    // Counted from after the downloads, so their duration does not shorten the chosen time. A
    // retry that reuses the preparation keeps this moment.
    const QDateTime expiresAt = m_deps.now().addSecs(interval(choices.expiry).count());
    AssetsAPI::CreateExternalShareRequest request =
        sealer.createRequest(m_asset.title, grantSecret, expiresAt, choices.allowDownload, reviewedFileIds());
    co_return Prepared(std::move(choices), QUuid::createUuid(), std::move(grantSecret), sealer.key(),
        std::move(request), sealer.sealedFiles());
}

} // namespace quorell
