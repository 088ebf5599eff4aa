/*
 * Carries out what is asked of one asset on the page: status changes go to the view model,
 * downloads to the file presenter, and the rest opens a sheet, copies text or asks a question.
 * Sending goes through presentSendDestination(), which starts an analytics attempt and puts it
 * into the sheet's request, so that the two travel together. Opening a thread is a separate path
 * that loads the thread first and follows it only if the user has not moved on meanwhile.
 */
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/StandardOutput.h"
#include "models/assets/AssetSendDestinations.h"
#include "models/navigation/DeepLinkTarget.h"
#include "platform/clipboard/Clipboard.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/assets/WyrleSendApps.h"

#include <QtCore/QPointer>

namespace quorell {

// For status actions the result is the view model's answer after the wait. For sheets, downloads
// and the deletion question true comes back without waiting for the user or the file, so it says
// that the request was handed on, not that it is finished.
QCoro::Task<bool> AssetLibraryPageModel::performAssetAction(AssetAction action, Asset asset)
{
    using Kind = AssetAction::Kind;
    switch (action.kind) {
    case Kind::sendTo:
        if (action.destination)
            presentSendDestination(*action.destination, asset, AnalyticsEntryPoint::inlineContent);
        co_return true;
    case Kind::propose:
    case Kind::approve:
    case Kind::sendBack:
    case Kind::archive:
    case Kind::unarchive:
        co_return co_await m_library->actions().perform(action, std::move(asset));
    case Kind::download:
        // Download, then offer to save; a running preview or download gives way.
        replaceFileOperation(
            [this, asset](CancellationToken token) { return m_presenter->exportAsset(asset, std::move(token)); });
        co_return true;
    case Kind::copyReference: {
        const std::optional<QString> reference = AssetLibraryActions::referenceText(asset);
        // An asset without a link leaves the clipboard as it was.
        if (!reference)
            co_return false;
        copyToPasteboard(*reference);
        co_return true;
    }
    case Kind::copyAgentReference:
        // Told even for the same asset: the sheet shows again.
        m_agentReferenceAsset = std::move(asset);
        m_notifier.notify(Field::agentReferenceAsset);
        co_return true;
    case Kind::deleteProposal:
        requestProposalDeletion(asset);
        co_return true;
    // Not carried out from this page, so the caller gets false.
    case Kind::createHandoff:
        co_return false;
    }
    co_return false;
}

void AssetLibraryPageModel::presentSendDestination(AssetSendDestination destination, const Asset &asset,
    AnalyticsEntryPoint entryPoint)
{
    // The asset may have changed since its menu was built, so the offer is checked again.
    // Returning before the attempt starts leaves no attempt open.
    if (!m_library->actions().primaryActions(asset).contains(AssetAction::sendTo(destination)))
        return;
    const QString &userId = m_services.accountId;
    const FeatureAttempt attempt = m_services.analytics.startFeatureAttempt(
        destination == AssetSendDestination::exportAs ? FeatureAction::assetsExport : FeatureAction::assetsSendTo,
        entryPoint, std::nullopt);

    switch (destination) {
    case AssetSendDestination::agent:
    case AssetSendDestination::anotherWyrle:
        // Both destinations share one sheet, and the mode tells it which of the two was chosen.
        replaceRequest(m_handoffRequest,
            std::optional(AssetHandoffSheetRequest{.asset = asset,
                .firebaseUserID = userId,
                .mode = destination == AssetSendDestination::agent ? AssetHandoffSheetRequest::Mode::agent
                                                                   : AssetHandoffSheetRequest::Mode::anotherWyrle,
                .attempt = attempt}),
            Field::handoffRequest);
        return;
    case AssetSendDestination::exportAs:
        replaceRequest(m_deckExportRequest,
            std::optional(AssetDeckExportRequest{.asset = asset, .firebaseUserID = userId, .attempt = attempt}),
            Field::deckExportRequest);
        return;
    case AssetSendDestination::link:
        replaceRequest(m_shareRequest,
            std::optional(AssetShareSheetRequest{.asset = asset, .firebaseUserID = userId, .attempt = attempt}),
            Field::shareRequest);
        return;
    case AssetSendDestination::proposal:
        replaceRequest(m_proposeRequest, std::optional(AssetProposeSheetRequest{.asset = asset, .attempt = attempt}),
            Field::proposeRequest);
        return;
    // The app destinations leave the switch and share the code below, since they need a binding
    // before a sheet can be shown.
    case AssetSendDestination::notion:
    case AssetSendDestination::googleDocs:
    case AssetSendDestination::googleSlides:
    case AssetSendDestination::slack:
        break;
    }

    // An app: only with the wyrle's connected apps loaded for this user and
    // the app bound there.
    const std::optional<QString> wyrleId = resolvedWyrleId(asset, m_services.wyrles());
    // Three things can be missing here: the wyrle's id, its loaded apps, or a binding for this
    // app. Each ends in the failure branch below.
    const std::optional<WyrleConnectedApps> apps = m_services.sendApps.connectedAppsForWyrle(wyrleId);
    const std::optional<WyrleAppBinding> binding =
        apps ? AssetSendDestinations::appBinding(destination, apps->bindings) : std::nullopt;
    if (wyrleId && binding) {
        replaceRequest(m_appSendRequest,
            std::optional(AssetAppSendSheetRequest{.asset = asset,
                .destination = destination,
                .binding = *binding,
                .wyrleId = *wyrleId,
                .firebaseUserID = userId,
                .attempt = attempt}),
            Field::appSendRequest);
        return;
    }
    // Clears an earlier app request, so its sheet does not stay up for the wrong asset, and ends
    // the attempt started above, since no sheet will carry it on.
    replaceRequest(m_appSendRequest, std::optional<AssetAppSendSheetRequest>(), Field::appSendRequest);
    m_services.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        AnalyticsFailureCategory::notReady);
}

void AssetLibraryPageModel::openAssetThread(const QString &threadId)
{
    // A host that opens threads itself takes over completely; the page then neither loads the
    // thread nor starts a navigation.
    if (m_inputs.onOpenThread) {
        m_inputs.onOpenThread(threadId);
        return;
    }
    // A later navigation or a sign-out while the thread loads makes it stale.
    const AppState::NotificationNavigation ticket = m_services.appState.beginNotificationNavigation();
    m_threadOpening = startTaskNow(
        [self = QPointer<AssetLibraryPageModel>(this), threadId, ticket](CancellationToken token) -> QCoro::Task<void> {
            co_await guarded(self, self->openThread(threadId, ticket.generation, ticket.signInEpoch, std::move(token)));
        });
}

QCoro::Task<void> AssetLibraryPageModel::openThread(QString threadId, quint64 generation, quint64 signInEpoch,
    CancellationToken token)
{
    // The failure comes back as a value beside the result, so a cancelled load can be told from a
    // real failure: the first ends silently, the second is printed.
    const Settled<Thread> fetched = co_await guarded(this, settled(m_services.fetchThread(threadId, std::move(token))));
    if (fetched.failure) {
        if (!isCancellationError(fetched.failure))
            printToStandardOutput(QStringLiteral("❌ Failed to load notification thread ") + threadId
                + QStringLiteral(": ") + errorMessage(fetched.failure));
        co_return;
    }
    AppState &appState = m_services.appState;
    // Checked after the wait, because the user may have navigated or signed out during it; a late
    // thread must not pull them away from where they are now.
    if (!appState.isCurrentNavigation({.generation = generation, .signInEpoch = signInEpoch}))
        co_return;
    appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{*fetched.value}},
        AnalyticsEntryPoint::inlineContent);
}

void AssetLibraryPageModel::cancelFileOperation()
{
    // The change is told only if there was a task, and after the handle is reset, so that
    // listeners read the new state. The presenter's download is cancelled in either case.
    if (m_fileOperationTask) {
        m_fileOperationTask->cancel();
        m_fileOperationTask.reset();
        m_notifier.notify(Field::fileOperation);
    }
    m_presenter->cancelDownload();
}

void AssetLibraryPageModel::copyToPasteboard(const QString &text)
{
    m_services.clipboard.clear();
    m_services.clipboard.setText(text, false);
}

} // namespace quorell
