/*
 * Keeps one asset with its availability, loads it, changes its status, and passes questions about
 * connected apps and analytics on to the services in m_deps. Loads and status changes share the
 * counter m_generation: each raises it on starting, and a result whose number is no longer the
 * latest does not replace the asset. A load is cancelled with the model, while a status change
 * runs outside m_tasks and checks through a QPointer that the model still exists before writing to
 * it.
 */
#include "viewmodels/assets/AssetDiscussionModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/WyrleSendApps.h"

#include <QtCore/QPointer>

namespace quorell {

const QString AssetDiscussionModel::loadFailedText = QStringLiteral("The asset details could not be loaded.");
const QString AssetDiscussionModel::updateFailedText = QStringLiteral("Could not update the asset. Try again.");

AssetDiscussionModel::AssetDiscussionModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // The connected-app answers are read from sendApps at each call and not kept here, so its
    // change is passed on as a change of this model; otherwise observers would not know to ask
    // again.
    connect(&m_deps.sendApps, &WyrleSendApps::changed, this, [this] { m_notifier.notify(Field::sendApps); });
}

AssetDiscussionModel::~AssetDiscussionModel()
{
    m_load.cancel();
}

void AssetDiscussionModel::load(const QString &assetId)
{
    m_load.cancel();
    // The task gets the number by value. If this load holds 4 and a status change then makes
    // m_generation 5, the load's asset is dropped, and so is its error.
    const quint64 generation = ++m_generation;
    m_load = m_tasks.startNow([this, assetId, generation](CancellationToken token) {
        return loadAsset(assetId, generation, std::move(token));
    });
}

std::optional<WyrleConnectedApps> AssetDiscussionModel::connectedAppsForWyrle(
    const std::optional<QString> &wyrleId) const
{
    return m_deps.sendApps.connectedAppsForWyrle(wyrleId);
}

std::optional<WyrleConnectedApps> AssetDiscussionModel::connectedAppsForAsset(const Asset &asset) const
{
    return m_deps.sendApps.connectedAppsForAsset(asset);
}

FeatureAttempt AssetDiscussionModel::startSendAttempt(AssetSendDestination destination)
{
    // exportAs counts as an export, the other destinations as sending. The caller keeps the
    // returned attempt, since finishAttempt() needs its id and action.
    return m_deps.analytics.startFeatureAttempt(
        destination == AssetSendDestination::exportAs ? FeatureAction::assetsExport : FeatureAction::assetsSendTo,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
}

void AssetDiscussionModel::finishAttempt(const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
    std::optional<AnalyticsFailureCategory> failureCategory)
{
    m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, outcome, failureCategory);
}

void AssetDiscussionModel::cancelLoad()
{
    // The cancelled load writes nothing more, so the asset shown before stays and no error
    // appears.
    m_load.cancel();
}

QCoro::Task<void> AssetDiscussionModel::loadAsset(QString assetId, quint64 generation, CancellationToken token)
{
    const QPointer<AssetDiscussionModel> self(this);
    // Copied out of m_deps, so the callable lives in the coroutine while its request is waited
    // for.
    const FetchAsset fetch = m_deps.fetchAsset;
    AssetAvailabilityResolving &resolver = m_deps.availability;
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    bool failed = false;
    try {
        const Asset fetched = co_await guarded(self, fetch(assetId, token));
        if (token.isCancelled())
            co_return;
        const AssetAvailability availability = co_await guarded(self, resolver.resolve(fetched));
        // A newer load or a status change since then owns the asset now.
        if (token.isCancelled() || generation != m_generation)
            co_return;
        // Published only once both answers are in: if resolving fails, the previous asset and its
        // availability stay in place.
        m_notifier.assign(m_asset, fetched, Field::asset);
        m_notifier.assign(m_availability, availability, Field::availability);
    } catch (...) {
        if (isCancellationError(std::current_exception()))
            co_return;
        // Only noted here, because the check below must first rule out that a newer load or status
        // change has taken over the error line.
        failed = true;
    }
    if (token.isCancelled() || generation != m_generation)
        co_return;
    if (failed)
        m_notifier.assign(m_errorMessage, loadFailedText, Field::errorMessage);
}

void AssetDiscussionModel::changeStatus(const AssetAction &action, const Asset &asset)
{
    // Not the model's: the change goes on when the model goes.
    startTaskLater([self = QPointer<AssetDiscussionModel>(this), action, asset](CancellationToken) {
        return changeStatusTask(self, action, asset);
    });
}

QCoro::Task<void> AssetDiscussionModel::changeStatusTask(QPointer<AssetDiscussionModel> self, AssetAction action,
    Asset asset)
{
    // The task starts later, so the model may already be gone; then no request is sent.
    if (self)
        co_await self->performStatusAction(std::move(action), std::move(asset));
}

QCoro::Task<void> AssetDiscussionModel::performStatusAction(AssetAction action, Asset asset)
{
    const QPointer<AssetDiscussionModel> self(this);
    AssetLibraryLoading &library = m_deps.library;
    // Raised when the task runs, not when changeStatus() is called, so a load started in between
    // is outdated too.
    const quint64 generation = ++m_generation;
    m_notifier.assign(m_isBusy, true, Field::isBusy);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    std::optional<Asset> updated;
    try {
        // A throw leaves updated empty, which is how a failure is recognised below.
        updated = co_await library.performStatusAction(asset.id, action);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (updated) {
        // After a newer load() the returned asset is not shown, but the message and the busy state
        // are still settled.
        if (generation == m_generation)
            m_notifier.assign(m_asset, *std::move(updated), Field::asset);
        m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    } else {
        m_notifier.assign(m_errorMessage, updateFailedText, Field::errorMessage);
    }
    m_notifier.assign(m_isBusy, false, Field::isBusy);
}

void AssetDiscussionModel::loadSendApps(const QString &wyrleId)
{
    if (wyrleId == m_sendAppsWyrle)
        return;
    // Remembered before the loading has run: asking for A, A and B in turn starts two tasks, one
    // for A and one for B.
    m_sendAppsWyrle = wyrleId;
    WyrleSendApps &apps = m_deps.sendApps;
    m_tasks.startLater([&apps, wyrleId](CancellationToken) { return apps.ensureLoaded(wyrleId); });
}

} // namespace quorell
