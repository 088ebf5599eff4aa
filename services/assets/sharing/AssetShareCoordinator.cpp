/*
 * Holds the state of the share sheet up to the moment a link is made: the listed files, the choice
 * among them, the link's settings and the phase. Published fields change through m_notifier, which
 * reports them to the sheet. load fills the lists and chooses every shareable file, setSelected
 * alters that choice, and canCreate and currentChoices read it when a link is to be made. Counters
 * and tokens taken before a wait are compared after it, so an overtaken run changes nothing.
 */
#include "services/assets/sharing/AssetShareCoordinator.h"

#include "base/async/GuardedAwait.h"
#include "models/assets/AssetExternalShare.h"
#include "services/assets/sharing/ExternalShareSealing.h"
#include "services/encryption/crypto/SecretWipe.h"

#include <algorithm>
#include <utility>

namespace quorell {

AssetShareCoordinator::Prepared::Prepared(Choices choices, QUuid idempotencyKey, SymmetricKey grantSecret,
    SymmetricKey key, AssetsAPI::CreateExternalShareRequest request, QList<QByteArray> sealedFiles)
    : choices(std::move(choices))
    , idempotencyKey(idempotencyKey)
    , grantSecret(std::move(grantSecret))
    , key(std::move(key))
    , request(std::move(request))
    , sealedFiles(std::move(sealedFiles))
{
}

AssetShareCoordinator::Prepared::~Prepared()
{
    wipeSecret(request.grantSecret);
}

AssetShareCoordinator::AssetShareCoordinator(Asset asset, QString accountUserID, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_asset(std::move(asset))
    , m_accountUserID(std::move(accountUserID))
    , m_deps(std::move(dependencies))
{
}

AssetShareCoordinator::~AssetShareCoordinator() = default;

void AssetShareCoordinator::setPhase(const Phase &phase)
{
    m_notifier.assign(m_phase, phase, Field::phase);
}

void AssetShareCoordinator::setExpiry(AssetShareExpiry expiry)
{
    m_notifier.assign(m_expiry, expiry, Field::expiry);
}

void AssetShareCoordinator::setAllowDownload(bool allowDownload)
{
    m_notifier.assign(m_allowDownload, allowDownload, Field::allowDownload);
}

QCoro::Task<void> AssetShareCoordinator::load(CancellationToken token)
{
    // If a second load starts while the first waits, m_loadId is 2 when the first resumes with 1,
    // and its list is dropped.
    const quint64 loadId = ++m_loadId;
    setPhase(sharephase::Loading{});
    QString assetId = m_asset.id;
    auto loading = m_deps.loadFiles(std::move(assetId), token);
    // An error arrives as a missing value instead of being thrown, and ends in LoadFailed below.
    std::optional<QList<AssetFile>> listed = (co_await guarded(this, settled(std::move(loading)))).value;
    // Checked before the failure, so an overtaken load cannot show its error over a newer one.
    if (loadId != m_loadId || token.isCancelled())
        co_return;
    if (!listed) {
        setPhase(sharephase::LoadFailed{});
        co_return;
    }
    QList<AssetFile> shareable;
    QList<AssetFile> large;
    // Thumbnails enter neither list, so they are also absent from reviewedFileIds.
    for (const AssetFile &file : std::as_const(*listed)) {
        if (file.role == AssetFileRole::thumbnail)
            continue;
        (file.isChunkedAead() ? large : shareable).append(file);
    }
    // Every shareable file is chosen, even beyond the limit: with 25 files canCreate stays false
    // until five are let go.
    QSet<QString> chosen;
    for (const AssetFile &file : std::as_const(shareable))
        chosen.insert(file.id);
    // The lists and the choice are set before the phase, so whoever reacts to Ready finds them
    // filled.
    m_notifier.assign(m_files, shareable, Field::files);
    m_notifier.assign(m_largeFiles, large, Field::largeFiles);
    m_notifier.assign(m_selectedFileIds, chosen, Field::selectedFileIds);
    setPhase(sharephase::Ready{});
}

void AssetShareCoordinator::setSelected(bool selected, const AssetFile &file)
{
    // A retry sends the same share again, so the choice stays fixed after the first create
    // request, even in the Failed phase.
    if (m_createSent || std::holds_alternative<sharephase::Created>(m_phase)
        || std::holds_alternative<sharephase::Creating>(m_phase))
        return;
    // The change is made on a copy, so that the notifier can compare old and new; choosing a file
    // twice gives an equal set.
    QSet<QString> chosen = m_selectedFileIds;
    if (selected)
        chosen.insert(file.id);
    else
        chosen.remove(file.id);
    m_notifier.assign(m_selectedFileIds, chosen, Field::selectedFileIds);
}

bool AssetShareCoordinator::canCreate() const
{
    if (!std::holds_alternative<sharephase::Ready>(m_phase) && !std::holds_alternative<sharephase::Failed>(m_phase))
        return false;
    // Counts all chosen ids, large files included: 20 pass, 21 do not.
    if (m_selectedFileIds.isEmpty() || m_selectedFileIds.size() > maxFileCount)
        return false;
    // Large files never enter a link: a choice of only those would make an
    // empty one.
    return std::any_of(m_files.cbegin(), m_files.cend(),
        [this](const AssetFile &file) { return m_selectedFileIds.contains(file.id); });
}

QList<AssetFile> AssetShareCoordinator::filesNeedingDownload() const
{
    QList<AssetFile> needing;
    if (m_allowDownload)
        return needing;
    for (const AssetFile &file : m_files) {
        // Only files from the shareable list are looked at, so a chosen large file is not reported
        // here.
        if (m_selectedFileIds.contains(file.id) && !AssetExternalShare::isViewableMimeType(file.mimeType))
            needing.append(file);
    }
    return needing;
}

// Walks m_files rather than the set, whose order is not fixed, so that equal choices compare
// equal. With a, b and c listed and c then a chosen, the result is a, c. Ids of large files drop
// out here.
AssetShareCoordinator::Choices AssetShareCoordinator::currentChoices() const
{
    Choices choices{.expiry = m_expiry, .allowDownload = m_allowDownload};
    for (const AssetFile &file : m_files) {
        if (m_selectedFileIds.contains(file.id))
            choices.fileIds.append(file.id);
    }
    return choices;
}

// With a and b shareable and c large, this gives a, b, c, whatever is chosen.
QStringList AssetShareCoordinator::reviewedFileIds() const
{
    QStringList ids;
    for (const AssetFile &file : m_files)
        ids.append(file.id);
    for (const AssetFile &file : m_largeFiles)
        ids.append(file.id);
    return ids;
}

bool AssetShareCoordinator::isCurrent(const QUuid &attempt, const CancellationToken &token) const
{
    // After forgetAttempt the optional is empty and equals no attempt, so the run in flight no
    // longer counts as current.
    return m_attemptId == attempt && !token.isCancelled();
}

} // namespace quorell
