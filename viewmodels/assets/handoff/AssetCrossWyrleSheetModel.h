#pragma once

#include "base/async/TaskHandle.h"
#include "models/assets/AssetHandoffNavigationResult.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class ProviderReadinessStore;

// The logic of the sheet that copies an asset into another wyrle: it owns the
// copy coordinator (made once, on the first appearance), turns its state into
// what the sheet shows and enables, runs the send and cancel flows with their
// analytics attempt, and speaks new progress and error texts. A send stops
// when the sheet finishes, not when it hides. The send, cancel, choice and
// retry tasks hold the coordinator, which so outlives the sheet until they
// end, and reach this model only through a weak pointer. Main thread only.
class AssetCrossWyrleSheetModel final : public QObject
{
    Q_OBJECT

public:
    using Coordinator = AssetCrossWyrleHandoffCoordinator;
    using OnCompleted =
        std::function<void(const AssetHandoffNavigationResult &result, const AppState::NotificationNavigation &ticket)>;

    struct Services
    {
        std::function<std::shared_ptr<Coordinator>()> makeCoordinator;
        AnalyticsService &analytics;
        // AppState::beginNotificationNavigation: the ticket a copy's way to
        // its thread is taken under.
        std::function<AppState::NotificationNavigation()> beginNavigation;
        AccessibilityAnnouncer &announcer;
        ProviderReadinessStore &providerReadiness;
    };

    // What the destination section holds, first match wins.
    enum class Destination {
        loadingWyrles,
        // The wyrle picker alone: none chosen, or the chosen one failed to load.
        wyrlePicker,
        loadingDestination,
        // The picker, then the thread and agent rows (or their notes).
        complete,
        noOtherWyrle,
        // A failed wyrle list: the error section says it.
        nothing,
    };

    AssetCrossWyrleSheetModel(AssetHandoffSheetRequest request, Services services, OnCompleted onCompleted,
        QObject *parent = nullptr);
    ~AssetCrossWyrleSheetModel() override;

    // --- texts of the sheet
    static std::optional<QString> progressText(const Coordinator::Phase &phase);
    static QString disclosureText(AssetCustody custody);
    static QString threadTitle(const Thread &thread);
    QString confirmationTitle() const;
    QString confirmationMessage() const;

    // --- what the sheet reads
    const AssetHandoffSheetRequest &request() const { return m_request; }
    // None until the first appearance.
    Coordinator *coordinator() const { return m_coordinator.get(); }
    Destination destination() const;
    bool agentSendsBlocked() const;
    bool isSendEnabled() const;
    bool isCancelEnabled() const;
    bool arePickersEnabled() const;
    bool isInstructionEnabled() const;
    bool showsUnfinishedNote() const;
    bool showsInstructionLimitNote() const;
    // Escape and the window's close button.
    bool canDismissInteractively() const;

    // --- intents
    // Makes the coordinator the first time, then configures and loads it.
    void appear();
    // Stops the load; a running send goes on until finish().
    void disappear();
    // The sheet closed: the send stops and its attempt is settled.
    void finish();
    void chooseWyrle(const std::optional<QString> &wyrleId);
    void chooseThread(const std::optional<QString> &threadId);
    void chooseRole(const std::optional<QString> &roleId);
    void editInstruction(const QString &text);
    void retry();
    void startNewRequest();
    // "Copy and Send" in the confirmation.
    void copyAndSend();
    // The toolbar's Cancel.
    void cancel();

Q_SIGNALS:
    // Something the sheet reads changed.
    void changed();
    // The sheet should close.
    void dismissRequested();

private:
    static QCoro::Task<void> sendTask(QPointer<AssetCrossWyrleSheetModel> model,
        std::shared_ptr<Coordinator> coordinator, AnalyticsService &analytics, FeatureAttempt attempt,
        AppState::NotificationNavigation ticket, std::shared_ptr<bool> cancelRequested, CancellationToken token);
    static QCoro::Task<void> cancelTask(QPointer<AssetCrossWyrleSheetModel> model,
        std::shared_ptr<Coordinator> coordinator, AnalyticsService &analytics, std::optional<FeatureAttempt> attempt);
    void observe(Coordinator &coordinator);
    bool isIdle() const;
    // destinationWyrleName, or "the other wyrle".
    QString destinationName() const;
    void completeSend(const AssetHandoffNavigationResult &result, const AppState::NotificationNavigation &ticket);

    AssetHandoffSheetRequest m_request;
    Services m_services;
    OnCompleted m_onCompleted;
    std::shared_ptr<Coordinator> m_coordinator;
    std::optional<TaskHandle> m_load;
    std::optional<TaskHandle> m_send;
    // The attempt the last "Copy and Send" committed, until a Cancel takes it.
    std::optional<FeatureAttempt> m_sendAttempt;
    // Set by Cancel, so the send it stops leaves the attempt to the cancel.
    std::shared_ptr<bool> m_cancelRequested;
};

} // namespace quorell
