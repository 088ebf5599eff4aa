/*
 * Loads the files, relations, links and app exports of an asset and revokes links, telling
 * observers field by field through m_notifier. load() sets the relations going beside the files,
 * then awaits the links, the exports and lastly the relations. Several calls can be suspended on
 * one object at once, so each load writes its id into a member before it waits and compares it
 * afterwards; a mismatch means a newer load took over. revoke() reloads the links when it fails
 * and posts on the bus when it succeeds.
 */
#include "viewmodels/assets/AssetDetailViewModel.h"

#include "api/assets/ExternalShareRecords.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/SharedCompletion.h"
#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/sharing/AssetExternalSharesDidChange.h"

#include <QtCore/QPointer>

namespace quorell {

const QString AssetDetailViewModel::sharesLoadFailedText = QStringLiteral("Couldn't load this asset's links.");
const QString AssetDetailViewModel::appExportsLoadFailedText =
    QStringLiteral("Couldn't load where this asset was sent.");
const QString AssetDetailViewModel::revokeFailedText = QStringLiteral("Couldn't revoke the link. Try again.");

AssetDetailViewModel::AssetDetailViewModel(AssetLibraryLoading &service, NotificationBus &bus, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_bus(bus)
{
}

AssetDetailViewModel::~AssetDetailViewModel() = default;

QList<AssetFile> AssetDetailViewModel::visibleFiles() const
{
    // Filters a copy, so files() still returns the thumbnails.
    QList<AssetFile> visible = m_files;
    visible.removeIf([](const AssetFile &file) { return file.role == AssetFileRole::thumbnail; });
    return visible;
}

QCoro::Task<void> AssetDetailViewModel::load(Asset asset, bool force, CancellationToken token)
{
    const AssetDetailRevision revision = AssetDetailRevision::of(asset);
    // The revision is remembered when a load starts, so a second unforced call for the same
    // revision returns at once even while the first is running. A failed load keeps it as well:
    // trying again after an error needs force.
    if (!force && m_loadedRevision == revision)
        co_return;
    const QPointer<AssetDetailViewModel> self(this);
    const QUuid loadId = QUuid::createUuid();
    m_currentLoadId = loadId;
    // An exports load still waiting from before no longer finds its id here and drops its result,
    // even if this load has not yet reached its own exports request.
    m_currentAppExportsLoadId.reset();
    m_loadedRevision = revision;
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_notifier.assign(m_filesErrorMessage, std::nullopt, Field::filesErrorMessage);
    m_notifier.assign(m_relationsErrorMessage, std::nullopt, Field::relationsErrorMessage);
    // Files and relations are emptied at once, so those of an earlier revision do not stand under
    // the new one. The links and exports stay until their own loads replace them.
    m_notifier.assign(m_files, QList<AssetFile>(), Field::files);
    m_notifier.assign(m_relations, QList<AssetRelation>(), Field::relations);

    // The relations are asked for beside the files; a load overtaken or
    // cancelled cancels them.
    const SharedCompletion<Settled<QList<AssetRelation>>> relationsOutcome;
    AssetLibraryLoading &service = m_service;
    // The outcome is parked in relationsOutcome, so relations that arrive before the files or the
    // links wait there until they are asked for below. A failure is parked the same way, as a
    // value.
    const TaskHandle relationsTask = m_tasks.startNow([&service, assetId = asset.id, outcome = relationsOutcome](
                                                          CancellationToken token) mutable -> QCoro::Task<void> {
        outcome.finish(co_await settled(service.listRelations(assetId, std::move(token))));
    });
    // The relations task runs under a token of its own, so the caller's cancellation has to be
    // passed on to it.
    const CancellationRegistration cancelsRelations = token.onCancel([relationsTask] { relationsTask.cancel(); });
    const auto isCurrent = [this, &loadId] { return m_currentLoadId == loadId; };
    // A load its caller gave up on leaves no error behind, and the asset is
    // loaded again the next time it is asked for.
    const auto endCancelled = [this, &isCurrent] {
        // An overtaken load must leave these members alone: they already describe the newer load.
        if (!isCurrent())
            return;
        m_loadedRevision.reset();
        m_currentLoadId.reset();
        m_notifier.assign(m_isLoading, false, Field::isLoading);
    };

    const Settled<QList<AssetFile>> filesOutcome =
        co_await guarded(self, settled(m_service.listFiles(asset.id, token)));
    if (!isCurrent() || token.isCancelled()) {
        relationsTask.cancel();
        endCancelled();
        co_return;
    }
    // A files failure does not end the load; the links, exports and relations are still waited
    // for.
    if (filesOutcome.failure) {
        const QString message = quorell::errorMessage(filesOutcome.failure);
        m_notifier.assign(m_filesErrorMessage, message, Field::filesErrorMessage);
        m_notifier.assign(m_errorMessage, message, Field::errorMessage);
    } else {
        m_notifier.assign(m_files, *filesOutcome.value, Field::files);
    }
    co_await guarded(self, loadShares(asset, token));
    if (isCurrent() && !token.isCancelled())
        co_await guarded(self, loadAppExports(asset, token));

    const Settled<QList<AssetRelation>> relations = co_await guarded(self, relationsOutcome.wait());
    if (!isCurrent())
        co_return;
    if (token.isCancelled()) {
        endCancelled();
        co_return;
    }
    if (relations.failure) {
        const QString message = quorell::errorMessage(relations.failure);
        m_notifier.assign(m_relationsErrorMessage, message, Field::relationsErrorMessage);
        // If the files fail with A and the relations with B, errorMessage stays A and
        // relationsErrorMessage is B. If only the relations fail, both hold B.
        if (!m_errorMessage)
            m_notifier.assign(m_errorMessage, message, Field::errorMessage);
    } else {
        m_notifier.assign(m_relations, *relations.value, Field::relations);
    }
    // An overtaken load has returned above, so it cannot end the loading state of the newer one.
    m_notifier.assign(m_isLoading, false, Field::isLoading);
}

QCoro::Task<void> AssetDetailViewModel::loadShares(Asset asset, CancellationToken token)
{
    const QPointer<AssetDetailViewModel> self(this);
    const QUuid loadId = QUuid::createUuid();
    m_currentSharesLoadId = loadId;
    const Settled<QList<AssetExternalShare>> listed =
        co_await guarded(self, settled(m_service.listExternalShares(asset.id, token)));
    // Compared before the outcome is looked at, so the failure of an overtaken request is dropped
    // just like its list.
    if (m_currentSharesLoadId != loadId)
        co_return;
    if (listed.failure) {
        // A cancelled request says nothing. A real failure sets the message but keeps the links
        // that were listed before.
        if (!isCancellationError(listed.failure))
            m_notifier.assign(m_sharesErrorMessage, sharesLoadFailedText, Field::sharesErrorMessage);
        co_return;
    }
    m_notifier.assign(m_shares, *listed.value, Field::shares);
    m_notifier.assign(m_sharesErrorMessage, std::nullopt, Field::sharesErrorMessage);
}

QCoro::Task<void> AssetDetailViewModel::loadAppExports(Asset asset, CancellationToken token)
{
    const QPointer<AssetDetailViewModel> self(this);
    const QUuid loadId = QUuid::createUuid();
    // Marks this as the newest exports request. Of two reloads A and B, started in that order, B's
    // id stays here, so A's answer is ignored even when it arrives last.
    m_currentAppExportsLoadId = loadId;
    const Settled<QList<AssetAppExport>> listed =
        co_await guarded(self, settled(m_service.listAppExports(asset.id, token)));
    if (m_currentAppExportsLoadId != loadId)
        co_return;
    if (listed.failure) {
        if (!isCancellationError(listed.failure))
            m_notifier.assign(m_appExportsErrorMessage, appExportsLoadFailedText, Field::appExportsErrorMessage);
        co_return;
    }
    m_notifier.assign(m_appExports, *listed.value, Field::appExports);
    m_notifier.assign(m_appExportsErrorMessage, std::nullopt, Field::appExportsErrorMessage);
}

QCoro::Task<bool> AssetDetailViewModel::revoke(AssetExternalShare share, Asset asset, QString accountUserId)
{
    // A second call while the first is still running sends nothing. False therefore means that
    // this call did not revoke the link, not that the link still exists.
    if (m_revokingShareIds.contains(share.id))
        co_return false;
    const QPointer<AssetDetailViewModel> self(this);
    m_revokingShareIds.insert(share.id);
    // The set is changed in place rather than assigned, so the notice has to be sent by hand.
    m_notifier.notify(Field::revokingShareIds);
    const auto endRevoking = [this, &share] {
        m_revokingShareIds.remove(share.id);
        m_notifier.notify(Field::revokingShareIds);
    };

    const auto revoked = co_await guarded(self, settled(m_service.revokeExternalShare(share.id, accountUserId)));
    if (revoked.failure) {
        // Show what the server holds now, then say the revocation failed.
        co_await guarded(self, loadShares(asset));
        // Set after the reload, because a successful loadShares() clears this very message.
        m_notifier.assign(m_sharesErrorMessage, revokeFailedText, Field::sharesErrorMessage);
        endRevoking();
        co_return false;
    }
    // Copied from m_shares only after the wait, so a list reloaded in the meantime is not
    // overwritten with an older one.
    QList<AssetExternalShare> remaining = m_shares;
    remaining.removeIf([&share](const AssetExternalShare &listed) { return listed.id == share.id; });
    m_notifier.assign(m_shares, std::move(remaining), Field::shares);
    m_notifier.assign(m_sharesErrorMessage, std::nullopt, Field::sharesErrorMessage);
    // Posted once the list is updated, so a listener that reads shares() finds the link gone.
    m_bus.post(AssetExternalSharesDidChange{.assetId = asset.id});
    endRevoking();
    co_return true;
}

} // namespace quorell
