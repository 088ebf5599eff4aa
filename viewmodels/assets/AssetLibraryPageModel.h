#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetSendDestination.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsSurface.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/assets/AssetFilePresenter.h"
#include "viewmodels/assets/AssetLibrarySortChoice.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

struct WyrleConnectedApps;
class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class Clipboard;
class Clock;
class NotificationBus;
class WyrleSendApps;

// What presents the creation sheet: the sheet creates the asset in wyrleId
// (asking for a thread unless it is the default wyrle) and reports it to
// onCreated; attempt is the "New Asset…" attempt it finishes.
struct AssetCreationSheetRequest
{
    QString wyrleId{};
    bool needsThread = false;
    std::optional<FeatureAttempt> attempt{};
    std::function<void(const Asset &)> onCreated{};
};

// The open asset of a caller that holds it (the narrow layout): the page
// reads and writes it there instead of keeping its own.
struct AssetLibraryHeldOpenAsset
{
    std::function<std::optional<QString>()> read;
    std::function<void(const std::optional<QString> &)> write;
};

// The asset library page of one wyrle: its list (the library view model),
// its one file presenter, the open asset, the sheets and dialogs the asset
// actions request, proposal deletion, and the refreshes that keep the list
// fresh. The page widget draws it and sends it its intents. Main thread only.
class AssetLibraryPageModel final : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString wyrleId{};
        // A new asset of the default wyrle needs no thread.
        bool isDefaultWyrle = false;
        std::optional<bool> isSharedWyrle{};
        // None: the page keeps the open asset itself.
        std::optional<AssetLibraryHeldOpenAsset> heldOpenAsset{};
        // Revealed and selected when the page is first shown.
        std::optional<QString> initialAssetId{};
        std::optional<AnalyticsEntryPoint> initialAssetEntryPoint{};
        std::function<void(const QString &assetId)> onInitialAssetRevealed{};
        // None: a thread opens through the app state's pending link.
        std::function<void(const QString &threadId)> onOpenThread{};
    };

    struct Services
    {
        AssetLibraryViewModel::Dependencies library;
        AnalyticsService &analytics;
        NotificationBus &bus;
        AccessibilityAnnouncer &announcer;
        // The debounce of refreshes.
        Clock &clock;
        AppState &appState;
        WyrleSendApps &sendApps;
        Clipboard &clipboard;
        // The identity-service user of the content the page is made in, which
        // goes with its account: the sheets open for it, and only its
        // reconciliations reload the list.
        QString accountId;
        // The wyrles of the workspace store, for names and default wyrles.
        std::function<QList<Wyrle>()> wyrles;
        // One thread by id, for the signed-in account.
        std::function<QCoro::Task<Thread>(QString threadId, CancellationToken token)> fetchThread;
        // The page's one file presenter.
        AssetFilePresenter::Dependencies presenter;
        // Where the library starts its sort and keeps the one chosen.
        AssetLibrarySortChoice &sortChoice;
    };

    // The sheets other views own that a request value presents.
    enum class Sheet { handoff, share, propose, appSend, deckExport, agentReference };

    enum class Field {
        openAssetId,
        isPresentingCreation,
        handoffRequest,
        shareRequest,
        proposeRequest,
        appSendRequest,
        deckExportRequest,
        agentReferenceAsset,
        proposalDeletionAsset,
        proposalDeletionFailure,
        focusedCardId,
        fileOperation,
        // The wyrle's connected apps changed what an asset can be sent to.
        sendApps,
    };

    AssetLibraryPageModel(Services services, Inputs inputs, QObject *parent = nullptr);
    ~AssetLibraryPageModel() override;

    AssetLibraryViewModel &library() { return *m_library; }
    // The connected apps the asset's wyrle can send it to, once loaded.
    std::optional<WyrleConnectedApps> connectedAppsForAsset(const Asset &asset) const;
    AssetFilePresenter &presenter() { return *m_presenter; }
    const Inputs &inputs() const { return m_inputs; }

    // The page appears and disappears: the load or the initial reveal, the
    // wyrle's connected apps, the change notifications; on leaving, every
    // task and temporary file of the page goes.
    void shown();
    void hidden();
    // The caller asks for another asset to reveal: a running reveal gives
    // way to it, and none runs for no asset.
    void setInitialAssetId(const std::optional<QString> &assetId, std::optional<AnalyticsEntryPoint> entryPoint);
    const std::optional<AnalyticsEntryPoint> &initialAssetEntryPoint() const { return m_initialAssetEntryPoint; }

    // The held open asset when the caller keeps one, else the page's own.
    std::optional<QString> openAssetId() const;
    // The listed asset that is open; none when none is or it is gone.
    std::optional<Asset> openAsset() const;
    // Writes the open asset; clearing one logs the visit of the library
    // with the entry point "unknown".
    void setOpenAssetId(const std::optional<QString> &assetId);
    void closeOpenAsset(AnalyticsEntryPoint entryPoint);
    // The modal showed for a new presentation.
    void openAssetShown();
    // The caller that holds the open asset changed it.
    void heldOpenAssetChanged();

    // Sheets and dialogs show above the modal while an asset is open.
    bool presentsInOpenAsset() const { return openAssetId().has_value(); }
    // The open asset when it is listed, else the selection: what the send
    // commands of the menu act on.
    std::optional<Asset> commandTarget() const;

    // Refreshes: debounced, or at once.
    void scheduleChangeRefresh();
    void reloadLibrary();
    void applicationDidBecomeActive();

    // The Space key: false when nothing is selected, so the key passes on.
    bool previewSelectedAsset();
    // An asset's file chosen in the detail.
    void previewFile(const Asset &asset, const AssetFile &file);

    // The inspector shows while an asset is selected; closing it clears the selection.
    bool isInspectorPresented() const;
    void closeInspector();
    const std::optional<QString> &focusedCardId() const { return m_focusedCardId; }
    void setFocusedCardId(const std::optional<QString> &assetId);

    // "New Asset…" and its sheet.
    void requestCreation();
    bool isPresentingCreation() const { return m_isPresentingCreation; }
    // The request of the sheet shown now.
    AssetCreationSheetRequest creationRequest();
    void dismissCreation();
    void handleCreatedAsset(const Asset &asset);

    // The request values and what they present.
    const std::optional<AssetHandoffSheetRequest> &handoffRequest() const { return m_handoffRequest; }
    const std::optional<AssetShareSheetRequest> &shareRequest() const { return m_shareRequest; }
    const std::optional<AssetProposeSheetRequest> &proposeRequest() const { return m_proposeRequest; }
    const std::optional<AssetAppSendSheetRequest> &appSendRequest() const { return m_appSendRequest; }
    const std::optional<AssetDeckExportRequest> &deckExportRequest() const { return m_deckExportRequest; }
    const std::optional<Asset> &agentReferenceAsset() const { return m_agentReferenceAsset; }
    // Shows the request's sheet, in place of any other request's: one sheet
    // at a time. A request that is replaced or cleared reports its attempt
    // cancelled unless the sheet finished or committed it.
    void presentSheet(AssetSheetRequest request);
    // The sheet closed; its request clears.
    void dismiss(Sheet sheet);
    // The name of the open asset's wyrle for the agent reference sheet.
    std::optional<QString> wyrleName() const;

    // Deleting the proposal of an asset.
    const std::optional<Asset> &proposalDeletionAsset() const { return m_proposalDeletionAsset; }
    const std::optional<FeatureAttempt> &proposalDeletionAttempt() const { return m_proposalDeletionAttempt; }
    const std::optional<QString> &proposalDeletionFailure() const { return m_proposalDeletionFailure; }
    // "Delete Proposal…": starts the deletion's attempt and asks first.
    void requestProposalDeletion(const Asset &asset);
    void confirmProposalDeletion(Asset asset);
    // The dialog closed by any means; an uncommitted attempt is cancelled.
    void dismissProposalDeletion();
    void dismissProposalDeletionFailure();
    // The latest deletion, for tests to wait on.
    const std::optional<TaskHandle> &proposalDeletionTask() const { return m_proposalDeletionTask; }

    // An action's button or menu entry: runs performAssetAction, its answer
    // aside.
    void startAssetAction(const AssetAction &action, const Asset &asset);

    // AssetLibraryPageActions.cpp: what the asset actions do on this page.
    QCoro::Task<bool> performAssetAction(AssetAction action, Asset asset);
    void presentSendDestination(AssetSendDestination destination, const Asset &asset, AnalyticsEntryPoint entryPoint);
    void openAssetThread(const QString &threadId);
    // The download banner's Cancel.
    void cancelFileOperation();
    void copyToPasteboard(const QString &text);

    // The running preview, export or download; the running debounced refresh
    // and reveal (how a test sees them end).
    const std::optional<TaskHandle> &fileOperationTask() const { return m_fileOperationTask; }
    const std::optional<TaskHandle> &changeRefreshTask() const { return m_changeRefreshTask; }
    const std::optional<TaskHandle> &revealTask() const { return m_revealTask; }
    const std::optional<TaskHandle> &loadTask() const { return m_loadTask; }

Q_SIGNALS:
    void changed(AssetLibraryPageModel::Field field);

private:
    // A new file operation, cancelling the one before.
    void startInitialReveal();
    void replaceFileOperation(std::function<QCoro::Task<void>(CancellationToken)> work);
    QCoro::Task<void> revealInitialAsset(QString assetId, QUuid revealId, CancellationToken token);
    QCoro::Task<void> refreshAfterDelay(CancellationToken token);
    QCoro::Task<void> deleteProposal(Asset asset, std::optional<FeatureAttempt> attempt);
    QCoro::Task<void> revealCreated(Asset asset);
    QCoro::Task<void> openThread(QString threadId, quint64 generation, quint64 signInEpoch, CancellationToken token);
    void logSurfaceView(AnalyticsSurface surface, AnalyticsEntryPoint entryPoint);
    void cancelAttempt(const std::optional<FeatureAttempt> &attempt);
    // Writes a request; the attempt of the one it replaces or clears is
    // reported cancelled (ignored once the sheet finished or committed it).
    template <typename Request>
    void replaceRequest(std::optional<Request> &slot, std::optional<Request> value, Field field)
    {
        const std::optional<FeatureAttempt> replaced = slot ? std::optional(slot->attempt) : std::nullopt;
        if (!m_notifier.assign(slot, std::move(value), field))
            return;
        if (replaced && (!slot || slot->attempt != *replaced))
            cancelAttempt(replaced);
    }
    void dismissAllBut(Sheet kept);

    FieldNotifier<AssetLibraryPageModel, Field> m_notifier{*this, &AssetLibraryPageModel::changed};
    Services m_services;
    const Inputs m_inputs;
    AssetLibraryViewModel *m_library = nullptr;
    AssetFilePresenter *m_presenter = nullptr;

    std::optional<QString> m_initialAssetId;
    std::optional<AnalyticsEntryPoint> m_initialAssetEntryPoint;
    std::optional<QString> m_ownOpenAssetId;
    bool m_isPresentingCreation = false;
    std::optional<FeatureAttempt> m_creationAttempt;
    std::optional<AssetHandoffSheetRequest> m_handoffRequest;
    std::optional<AssetShareSheetRequest> m_shareRequest;
    std::optional<AssetProposeSheetRequest> m_proposeRequest;
    std::optional<AssetAppSendSheetRequest> m_appSendRequest;
    std::optional<AssetDeckExportRequest> m_deckExportRequest;
    std::optional<Asset> m_agentReferenceAsset;
    std::optional<Asset> m_proposalDeletionAsset;
    std::optional<FeatureAttempt> m_proposalDeletionAttempt;
    std::optional<QString> m_proposalDeletionFailure;
    std::optional<QString> m_focusedCardId;

    std::optional<TaskHandle> m_fileOperationTask;
    std::optional<TaskHandle> m_changeRefreshTask;
    std::optional<TaskHandle> m_revealTask;
    std::optional<TaskHandle> m_loadTask;
    std::optional<TaskHandle> m_sendAppsTask;
    std::optional<TaskHandle> m_proposalDeletionTask;
    std::optional<TaskHandle> m_threadOpening;
    std::optional<TaskHandle> m_createdReveal;
    std::optional<QUuid> m_initialRevealId;
    bool m_refreshesAfterReveal = false;
    bool m_isShown = false;
    QList<QMetaObject::Connection> m_observations;
};

} // namespace quorell
