/*
 * Runs the library page: it owns the view model and the file presenter and turns change
 * notifications, a requested asset and user actions into tasks. Change triggers go through a
 * debounced refresh, which stands back while the initial asset is being revealed and is made up
 * for afterwards. shown() starts the observers and the first load, and hidden() stops them. Sheets
 * and dialogs are driven by fields whose changes are told through the notifier, and their
 * analytics attempts are closed when they are dismissed or replaced.
 */
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/assets/AssetReconciliationNotificationFilter.h"
#include "services/assets/WyrleSendApps.h"

#include <QtCore/QPointer>

#include <chrono>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorell {

namespace {

// A burst of change triggers collapses into one load.
constexpr std::chrono::milliseconds assetPageRefreshDebounce{300};

} // namespace

// The view model and the presenter are built from m_services and m_inputs, so those two members
// have to be declared, and thus initialised, before them.
AssetLibraryPageModel::AssetLibraryPageModel(Services services, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_inputs(std::move(inputs))
    , m_library(new AssetLibraryViewModel(m_services.library, m_inputs.wyrleId, m_inputs.isSharedWyrle, this))
    , m_presenter(new AssetFilePresenter(m_services.presenter, this))
    , m_initialAssetId(m_inputs.initialAssetId)
    , m_initialAssetEntryPoint(m_inputs.initialAssetEntryPoint)
{
    // Applied before the changed signal is connected below, so restoring the remembered order is
    // not written back as a new choice.
    if (const std::optional<QList<AssetSortDescriptor>> &chosen = m_services.sortChoice.chosen())
        m_library->setSortOrder(*chosen);
    connect(&m_services.sendApps, &WyrleSendApps::changed, this, [this] { m_notifier.notify(Field::sendApps); });
    connect(m_library, &AssetLibraryViewModel::changed, this, [this](AssetLibraryViewModel::Field field) {
        if (field == AssetLibraryViewModel::Field::sortOrder)
            m_services.sortChoice.choose(m_library->sortOrder());
    });
}

AssetLibraryPageModel::~AssetLibraryPageModel()
{
    // Nothing is told to views that are going with the page.
    blockSignals(true);
    m_presenter->blockSignals(true);
    hidden();
    // These three survive a hide, so hidden() leaves them alone. They are cancelled here because
    // their work uses the page.
    for (const std::optional<TaskHandle> *task : {&m_proposalDeletionTask, &m_threadOpening, &m_createdReveal}) {
        if (*task)
            (*task)->cancel();
    }
}

std::optional<WyrleConnectedApps> AssetLibraryPageModel::connectedAppsForAsset(const Asset &asset) const
{
    return m_services.sendApps.connectedAppsForAsset(asset);
}

void AssetLibraryPageModel::shown()
{
    // A second call without hidden() in between would register the observers twice and load twice.
    if (m_isShown)
        return;
    m_isShown = true;
    const QPointer<AssetLibraryPageModel> self(this);
    m_observations.append(
        m_services.bus.observe<AssetLibraryShouldRefresh>(this, [this](const AssetLibraryShouldRefresh &notification) {
            if (assetLibraryWyrleId(notification) == m_inputs.wyrleId)
                scheduleChangeRefresh();
        }));
    m_observations.append(m_services.bus.observe<AssetAutomationReconciliationDidComplete>(this,
        [this](const AssetAutomationReconciliationDidComplete &notification) {
            if (AssetReconciliationNotificationFilter{.accountUserID = m_services.accountId}.accepts(notification))
                reloadLibrary();
        }));
    // The page may be gone before the body runs, hence the guard. The load itself uses only the
    // captured service and id, not the page.
    m_sendAppsTask = startTaskLater(
        [self, &apps = m_services.sendApps, wyrleId = m_inputs.wyrleId](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await apps.load(wyrleId);
        });
    // A reveal takes the place of the plain load; if it fails, revealInitialAsset() loads the list
    // itself.
    if (m_initialAssetId)
        startInitialReveal();
    else
        reloadLibrary();
}

void AssetLibraryPageModel::setInitialAssetId(const std::optional<QString> &assetId,
    std::optional<AnalyticsEntryPoint> entryPoint)
{
    // The same id does not start a second reveal, and its entry point is ignored too. A new id
    // that comes while the page is hidden is only stored, and shown() acts on it.
    if (assetId == m_initialAssetId)
        return;
    m_initialAssetId = assetId;
    m_initialAssetEntryPoint = entryPoint;
    if (m_isShown)
        startInitialReveal();
}

void AssetLibraryPageModel::startInitialReveal()
{
    if (m_revealTask)
        m_revealTask->cancel();
    // The replaced reveal leaves the deferred refresh to this one, or to now.
    m_initialRevealId.reset();
    if (!m_initialAssetId) {
        // With the id cleared, no reveal is left to run the postponed refresh, so it is scheduled
        // here. The exchange clears the flag, so it runs once.
        if (std::exchange(m_refreshesAfterReveal, false))
            scheduleChangeRefresh();
        return;
    }
    // A fresh id for each reveal tells two reveals of the same asset apart. While it is set,
    // refreshAfterDelay() postpones its load.
    const QUuid revealId = QUuid::createUuid();
    m_initialRevealId = revealId;
    m_revealTask = startTaskLater([this, assetId = *m_initialAssetId, revealId](CancellationToken token) {
        return revealInitialAsset(assetId, revealId, std::move(token));
    });
}

void AssetLibraryPageModel::hidden()
{
    if (!m_isShown)
        return;
    m_isShown = false;
    for (const QMetaObject::Connection &observation : std::as_const(m_observations))
        QObject::disconnect(observation);
    m_observations.clear();
    m_library->cancelSearchReading();
    for (const std::optional<TaskHandle> *task : {&m_changeRefreshTask, &m_revealTask, &m_loadTask, &m_sendAppsTask}) {
        if (*task)
            (*task)->cancel();
    }
    // The cancelled reveal returns at its token check without touching this state, so it is
    // cleared here. An id left behind would make later refreshes wait for a reveal that no longer
    // runs.
    m_initialRevealId.reset();
    m_refreshesAfterReveal = false;
    if (m_fileOperationTask) {
        m_fileOperationTask->cancel();
        m_fileOperationTask.reset();
        m_notifier.notify(Field::fileOperation);
    }
    m_presenter->reset();
    // Leaving the page abandons the deletion it was asking about.
    cancelAttempt(std::exchange(m_proposalDeletionAttempt, std::nullopt));
}

std::optional<QString> AssetLibraryPageModel::openAssetId() const
{
    // Where an outside holder is given, it alone decides which asset is open, and the page's own
    // member is neither read nor written.
    if (m_inputs.heldOpenAsset)
        return m_inputs.heldOpenAsset->read();
    return m_ownOpenAssetId;
}

std::optional<Asset> AssetLibraryPageModel::openAsset() const
{
    const std::optional<QString> id = openAssetId();
    if (!id)
        return std::nullopt;
    // The id is looked up in the visible list, so an asset that leaves the list gives none here
    // although its id stays set.
    for (const Asset &asset : m_library->visibleList()) {
        if (asset.id == *id)
            return asset;
    }
    return std::nullopt;
}

void AssetLibraryPageModel::setOpenAssetId(const std::optional<QString> &assetId)
{
    // Read before the write, since the old value is still needed below to tell a closing from a
    // first opening.
    const std::optional<QString> before = openAssetId();
    if (before == assetId)
        return;
    if (m_inputs.heldOpenAsset)
        m_inputs.heldOpenAsset->write(assetId);
    else
        m_ownOpenAssetId = assetId;
    m_notifier.notify(Field::openAssetId);
    // Only going from an asset to none counts as returning to the list. Moving from one asset
    // straight to another logs nothing here.
    if (!assetId && before)
        logSurfaceView(AnalyticsSurface::assets, AnalyticsEntryPoint::unknown);
}

// Unlike setOpenAssetId(), this tells and logs without comparing with the old id, and it reports
// the caller's entry point instead of unknown.
void AssetLibraryPageModel::closeOpenAsset(AnalyticsEntryPoint entryPoint)
{
    if (m_inputs.heldOpenAsset)
        m_inputs.heldOpenAsset->write(std::nullopt);
    else
        m_ownOpenAssetId.reset();
    m_notifier.notify(Field::openAssetId);
    logSurfaceView(AnalyticsSurface::assets, entryPoint);
}

void AssetLibraryPageModel::openAssetShown()
{
    logSurfaceView(AnalyticsSurface::assetDetail, AnalyticsEntryPoint::inlineContent);
}

// An outside holder can change without passing through setOpenAssetId(), so its change is passed
// on to the page's listeners here.
void AssetLibraryPageModel::heldOpenAssetChanged()
{
    m_notifier.notify(Field::openAssetId);
}

std::optional<Asset> AssetLibraryPageModel::commandTarget() const
{
    // The open asset comes before the selection, so a command acts on what the detail shows even
    // if another asset is selected in the list.
    if (std::optional<Asset> open = openAsset())
        return open;
    return m_library->selectedAsset();
}

void AssetLibraryPageModel::scheduleChangeRefresh()
{
    // Each trigger starts the wait again: triggers at 0, 100 and 250 ms lead to one load at about
    // 550 ms. Once the load is running, a further trigger cancels it as well, because the wait and
    // the load share one token.
    if (m_changeRefreshTask)
        m_changeRefreshTask->cancel();
    m_changeRefreshTask = startTaskNow([this](CancellationToken token) { return refreshAfterDelay(std::move(token)); });
}

QCoro::Task<void> AssetLibraryPageModel::refreshAfterDelay(CancellationToken token)
{
    co_await guarded(this, m_services.clock.sleep(assetPageRefreshDebounce, token));
    // Without this test a replaced refresh would go on after its wait and load beside the newer
    // one.
    if (token.isCancelled())
        co_return;
    if (m_initialRevealId) {
        // The reveal runs the refresh once it is done, so the list is not
        // reloaded under it.
        m_refreshesAfterReveal = true;
        co_return;
    }
    co_await guarded(this, m_library->load(token));
}

void AssetLibraryPageModel::reloadLibrary()
{
    // Loads without the debounce. The handle is kept so that hidden() can cancel the load.
    m_loadTask = startTaskNow([this](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(this, m_library->load(std::move(token)));
    });
}

void AssetLibraryPageModel::applicationDidBecomeActive()
{
    // Coming back to the app is one more change trigger. A hidden page can skip it, since shown()
    // starts a load or a reveal of its own.
    if (m_isShown)
        scheduleChangeRefresh();
}

QCoro::Task<void> AssetLibraryPageModel::revealInitialAsset(QString assetId, QUuid revealId, CancellationToken token)
{
    const bool revealed = co_await guarded(this, m_library->reveal(assetId, token));
    if (token.isCancelled())
        co_return; // whoever cancelled it took over the reveal's state
    // The callback may set another initial id and so replace this reveal, which is why the
    // reveal's id is compared only after it.
    if (revealed && m_inputs.onInitialAssetRevealed)
        m_inputs.onInitialAssetRevealed(assetId);
    if (m_initialRevealId != revealId)
        co_return; // a newer reveal owns the deferred refresh
    // Cleared before the load below, so a refresh that comes due from now on is no longer
    // postponed.
    m_initialRevealId.reset();
    const bool refreshAsked = std::exchange(m_refreshesAfterReveal, false);
    if (!revealed) {
        // A failed reveal loads nothing itself: the wyrle's own assets still
        // show, and so does why the asset did not.
        const std::optional<QString> reason = m_library->actionErrorMessage();
        // The reason is read before this load, which may clear or replace it. It is put back only
        // if the load succeeded and left no message of its own.
        const bool loaded = co_await guarded(this, m_library->load(token));
        if (loaded && reason && !m_library->actionErrorMessage())
            m_library->setActionErrorMessage(reason);
        co_return;
    }
    // Needed only after a successful reveal; on the failed path the load above already stands in
    // for the postponed refresh.
    if (refreshAsked)
        scheduleChangeRefresh();
}

bool AssetLibraryPageModel::previewSelectedAsset()
{
    const std::optional<Asset> selected = m_library->selectedAsset();
    if (!selected)
        return false;
    // True tells the caller that an asset is selected, not that a preview opened: an unreadable
    // asset starts nothing and still gives true.
    if (m_library->availability(*selected).isReadable()) {
        replaceFileOperation([this, asset = *selected](CancellationToken token) {
            return m_presenter->previewAsset(asset, std::move(token));
        });
    }
    return true;
}

void AssetLibraryPageModel::previewFile(const Asset &asset, const AssetFile &file)
{
    replaceFileOperation([this, asset, file](CancellationToken token) {
        return m_presenter->previewFile(asset, file, std::move(token));
    });
}

void AssetLibraryPageModel::replaceFileOperation(std::function<QCoro::Task<void>(CancellationToken)> work)
{
    // At most one file operation is current, so a preview asked for during a download cancels the
    // download, and the other way round.
    if (m_fileOperationTask)
        m_fileOperationTask->cancel();
    m_fileOperationTask = startTaskNow([self = QPointer<AssetLibraryPageModel>(this),
                                           work = std::move(work)](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(self, work(std::move(token)));
    });
    // Told after the new handle is stored, so listeners read the new operation and not the
    // cancelled one.
    m_notifier.notify(Field::fileOperation);
}

void AssetLibraryPageModel::startAssetAction(const AssetAction &action, const Asset &asset)
{
    // The handle is not stored, so hidden() has nothing to cancel, and the action's boolean result
    // is dropped.
    startTaskNow([self = QPointer<AssetLibraryPageModel>(this), action, asset](CancellationToken) -> QCoro::Task<void> {
        co_await guarded(self, self->performAssetAction(action, asset));
    });
}

bool AssetLibraryPageModel::isInspectorPresented() const
{
    // The inspector has no flag of its own: it is open exactly while there is a selected asset, so
    // closeInspector() clears the selection.
    return m_library->selectedAsset().has_value();
}

void AssetLibraryPageModel::closeInspector()
{
    m_library->setSelectedAssetId(std::nullopt);
}

void AssetLibraryPageModel::setFocusedCardId(const std::optional<QString> &assetId)
{
    m_notifier.assign(m_focusedCardId, assetId, Field::focusedCardId);
}

void AssetLibraryPageModel::requestCreation()
{
    // An attempt still held from an earlier request is ended as cancelled before its field is
    // overwritten.
    cancelAttempt(m_creationAttempt);
    m_creationAttempt = m_services.analytics.startFeatureAttempt(FeatureAction::assetsCreate,
        AnalyticsEntryPoint::toolbar, std::nullopt);
    // Told last, because the sheet's request copies m_creationAttempt, which must be the new one
    // by then.
    m_notifier.assign(m_isPresentingCreation, true, Field::isPresentingCreation);
}

AssetCreationSheetRequest AssetLibraryPageModel::creationRequest()
{
    // Call requestCreation() first, or the request carries no attempt. A thread is required
    // everywhere but in the default wyrle. The callback is guarded because the sheet may report an
    // asset after the page is gone.
    return {
        .wyrleId = m_inputs.wyrleId,
        .needsThread = !m_inputs.isDefaultWyrle,
        .attempt = m_creationAttempt,
        .onCreated =
            [self = QPointer<AssetLibraryPageModel>(this)](const Asset &asset) {
                if (self)
                    self->handleCreatedAsset(asset);
            },
    };
}

void AssetLibraryPageModel::dismissCreation()
{
    // An attempt the sheet finished or committed is left alone by the service.
    cancelAttempt(std::exchange(m_creationAttempt, std::nullopt));
    m_notifier.assign(m_isPresentingCreation, false, Field::isPresentingCreation);
}

void AssetLibraryPageModel::handleCreatedAsset(const Asset &asset)
{
    dismissCreation();
    // A second created asset takes over from the first, so an older reveal does not move the
    // selection back.
    if (m_createdReveal)
        m_createdReveal->cancel();
    m_createdReveal = startTaskNow([this, asset](CancellationToken) { return revealCreated(asset); });
}

QCoro::Task<void> AssetLibraryPageModel::revealCreated(Asset asset)
{
    const bool revealed = co_await guarded(this, m_library->reveal(asset.id));
    // The new asset's id is selected even if the reveal failed, so the selection does not depend
    // on it.
    if (!revealed)
        m_library->setSelectedAssetId(asset.id);
}

void AssetLibraryPageModel::presentSheet(AssetSheetRequest request)
{
    // In each branch the other sheets are dismissed before the new request is set, so two of them
    // are never asked for together. A sheet of the same kind is left to replaceRequest().
    std::visit(
        [this](auto &&value) {
            using R = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<R, AssetHandoffSheetRequest>) {
                dismissAllBut(Sheet::handoff);
                replaceRequest(m_handoffRequest, std::optional(std::move(value)), Field::handoffRequest);
            } else if constexpr (std::is_same_v<R, AssetShareSheetRequest>) {
                dismissAllBut(Sheet::share);
                replaceRequest(m_shareRequest, std::optional(std::move(value)), Field::shareRequest);
            } else if constexpr (std::is_same_v<R, AssetProposeSheetRequest>) {
                dismissAllBut(Sheet::propose);
                replaceRequest(m_proposeRequest, std::optional(std::move(value)), Field::proposeRequest);
            } else if constexpr (std::is_same_v<R, AssetAppSendSheetRequest>) {
                dismissAllBut(Sheet::appSend);
                replaceRequest(m_appSendRequest, std::optional(std::move(value)), Field::appSendRequest);
            } else {
                // The last alternative is taken without being named, so a type added to the
                // variant would land here and needs a branch of its own above.
                dismissAllBut(Sheet::deckExport);
                replaceRequest(m_deckExportRequest, std::optional(std::move(value)), Field::deckExportRequest);
            }
        },
        std::move(request));
}

void AssetLibraryPageModel::dismissAllBut(Sheet kept)
{
    // A new Sheet value has to be added to this list and to the switch in dismiss(), or it would
    // stay up beside another sheet.
    for (const Sheet sheet :
        {Sheet::handoff, Sheet::share, Sheet::propose, Sheet::appSend, Sheet::deckExport, Sheet::agentReference}) {
        if (sheet != kept)
            dismiss(sheet);
    }
}

void AssetLibraryPageModel::dismiss(Sheet sheet)
{
    switch (sheet) {
    case Sheet::handoff:
        replaceRequest(m_handoffRequest, {}, Field::handoffRequest);
        break;
    case Sheet::share:
        replaceRequest(m_shareRequest, {}, Field::shareRequest);
        break;
    case Sheet::propose:
        replaceRequest(m_proposeRequest, {}, Field::proposeRequest);
        break;
    case Sheet::appSend:
        replaceRequest(m_appSendRequest, {}, Field::appSendRequest);
        break;
    case Sheet::deckExport:
        replaceRequest(m_deckExportRequest, {}, Field::deckExportRequest);
        break;
    case Sheet::agentReference:
        // This sheet holds a bare asset and not a request with an attempt, so a plain assignment
        // is enough.
        m_notifier.assign(m_agentReferenceAsset, std::nullopt, Field::agentReferenceAsset);
        break;
    }
}

std::optional<QString> AssetLibraryPageModel::wyrleName() const
{
    // Looked up on each call, so the page keeps no copy that could go stale; none when the list
    // does not hold the page's wyrle.
    for (const Wyrle &wyrle : m_services.wyrles()) {
        if (wyrle.id == m_inputs.wyrleId)
            return wyrle.name;
    }
    return std::nullopt;
}

void AssetLibraryPageModel::requestProposalDeletion(const Asset &asset)
{
    // Asking again while a question is open ends the first question's attempt as cancelled, so
    // each question has its own.
    cancelAttempt(m_proposalDeletionAttempt);
    m_proposalDeletionAttempt = m_services.analytics.startFeatureAttempt(FeatureAction::proposalsDelete,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    // Told even for the same asset: a new question is shown.
    m_proposalDeletionAsset = asset;
    m_notifier.notify(Field::proposalDeletionAsset);
}

// The asset is taken by value because dismissProposalDeletion() clears m_proposalDeletionAsset,
// and a reference to that field would be left without its asset before the task starts.
void AssetLibraryPageModel::confirmProposalDeletion(Asset asset)
{
    // Copied first, since the dismissal below empties the member while the deletion still has to
    // report on this attempt.
    const std::optional<FeatureAttempt> attempt = m_proposalDeletionAttempt;
    // Committed, so the dialog's closing is not reported as a cancel.
    if (attempt)
        m_services.analytics.markFeatureAttemptCommitted(*attempt);
    dismissProposalDeletion();
    // Deletions of other assets run on; the view model refuses a second one of this asset.
    m_proposalDeletionTask = startTaskNow(
        [this, asset = std::move(asset), attempt](CancellationToken) { return deleteProposal(asset, attempt); });
}

QCoro::Task<void> AssetLibraryPageModel::deleteProposal(Asset asset, std::optional<FeatureAttempt> attempt)
{
    const std::optional<bool> outcome = co_await guarded(this, m_library->actions().deleteProposal(asset, attempt));
    if (!outcome)
        co_return; // a new bootstrap came meanwhile
    if (*outcome) {
        announceForAccessibility(m_services.announcer, QStringLiteral("Proposal deleted."));
        co_return;
    }
    // A refusal leaves no message: no alert for it.
    if (const std::optional<QString> message = m_library->actionErrorMessage()) {
        // The alert and the spoken announcement use the same text, while a success is only spoken.
        m_notifier.assign(m_proposalDeletionFailure, *message, Field::proposalDeletionFailure);
        announceForAccessibility(m_services.announcer, *message);
    }
}

void AssetLibraryPageModel::dismissProposalDeletion()
{
    m_notifier.assign(m_proposalDeletionAsset, std::nullopt, Field::proposalDeletionAsset);
    // The exchange empties the member, so a second dismissal finds no attempt to finish again.
    cancelAttempt(std::exchange(m_proposalDeletionAttempt, std::nullopt));
}

void AssetLibraryPageModel::dismissProposalDeletionFailure()
{
    m_notifier.assign(m_proposalDeletionFailure, std::nullopt, Field::proposalDeletionFailure);
}

void AssetLibraryPageModel::logSurfaceView(AnalyticsSurface surface, AnalyticsEntryPoint entryPoint)
{
    m_services.analytics.trackSurfaceView(surface, entryPoint);
}

void AssetLibraryPageModel::cancelAttempt(const std::optional<FeatureAttempt> &attempt)
{
    // None is accepted, so callers pass their field unchecked. The field itself is not cleared
    // here: callers that do not store a new attempt right away empty it with std::exchange.
    if (attempt)
        m_services.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::cancelled,
            std::nullopt);
}

} // namespace quorell
