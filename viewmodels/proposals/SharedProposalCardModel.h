#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/SharedProposal.h"
#include "models/tasks/SharedProposalCapabilities.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/proposals/SharedProposalAction.h"
#include "viewmodels/proposals/CardSheet.h"
#include "viewmodels/proposals/AgentChoices.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class BackendUser;
class Clock;
class NotificationBus;
class SharedProposalStore;

// The screen logic of one shared proposal's card: it reads the proposal the
// store holds for its id on every change and keeps no copy, has the store
// refresh it (at once, then every 8 s while idle and open, on activation, on
// its thread's messages), keeps the viewer's own agents loaded while there is
// a responsibility to choose one for, and sends every action to the store,
// one at a time, for the account that started it. Main thread only.
class SharedProposalCardModel final : public QObject
{
    Q_OBJECT

public:
    using CardSheet = proposalcard::CardSheet;
    using Confirmation = proposalcard::Confirmation;

    struct Dependencies
    {
        SharedProposalStore &store;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        NotificationBus &bus;
        Clock &clock;
        // The identity-service user whose content the card is made in;
        // empty while nobody is signed in. Every action is sent for it, and
        // the card goes with that account's content.
        QString accountId;
        // The person's backend id in the card's session; none until the
        // user record is in. The viewer is compared with it, again as it
        // changes.
        const BackendUser &backendUser;
        // The workspace's wyrles, in the store's order.
        std::function<QList<Wyrle>()> wyrles;
        // Calls changed, while context lives, whenever the workspace's
        // wyrles change.
        std::function<void(QObject &context, std::function<void()> changed)> watchWyrles;
        // Opens a thread by id as a notification does (entry point inline),
        // unless another navigation or sign-in overtook it; true when opened.
        std::function<QCoro::Task<bool>(QString threadId)> openThread;
        // How the viewer's own agents load.
        proposalcard::AgentChoices::Dependencies agentChoices;
    };

    enum class Field { card, isBusy, notice, sheet, confirming, openingAttempt };

    static constexpr std::chrono::seconds pollInterval{8};

    SharedProposalCardModel(Dependencies dependencies, QString proposalId, QObject *parent = nullptr);
    ~SharedProposalCardModel() override;

    const QString &proposalId() const { return m_proposalId; }
    // The proposal the store holds now; none shows the progress indicator.
    std::optional<SharedProposal> card() const;
    // What the viewer may do with it; nothing without a card.
    SharedProposalCapabilities capabilities() const;
    bool isBusy() const { return m_isBusy; }
    const std::optional<QString> &notice() const { return m_notice; }
    const std::optional<CardSheet> &sheet() const { return m_sheet; }
    const std::optional<Confirmation> &confirming() const { return m_confirming; }
    const std::optional<FeatureAttempt> &openingAttempt() const { return m_openingAttempt; }
    // The viewer's own agents for the agent menus.
    proposalcard::AgentChoices &agentChoices() { return *m_agentChoices; }
    // The identity of the agent load; a new one reloads the agents.
    QString agentTaskKey() const;

    // The card came on screen: the watch and the agent load start.
    void shown();
    // The card went: its watch and agent load end and an open sheet's or
    // confirmation's attempt is reported cancelled.
    void hidden();
    // The application became the active one.
    void applicationBecameActive();
    // "Try Opening Proposal Again".
    void retryOpening();
    // "Try Again" in an agent menu.
    void retryAgentChoices();

    // The row's direct actions; nothing while busy or nobody is signed in.
    void approve();
    void discuss();
    void lockFinalVersion();
    void startAgent(const SharedProposalAssignment &assignment);
    void chooseAgent(const SharedProposalAssignment &assignment, const Role &agent);

    // "Request Changes…", "Edit…": an attempt starts, then the sheet opens.
    void presentSheet(FeatureAction action, CardSheet sheet);
    // "Decline…", "Withdraw…": an attempt starts, then the alert opens.
    void askConfirmation(FeatureAction action, Confirmation confirmation);
    // The request-changes sheet's send, with the card it was built from.
    void sendChangeRequest(const QString &comment, const SharedProposal &card);
    // The edit sheet's save: the edit it built, with the card it was built from.
    void saveEdit(const SharedProposalAction &edit, const SharedProposal &card);
    // The alert's confirm button, on the card the store holds now.
    void confirm();
    // The sheet or the alert went, however it closed.
    void sheetClosed();
    void confirmationClosed();

Q_SIGNALS:
    void changed(quorell::SharedProposalCardModel::Field field);

private:
    // A direct action of the row, on the card it shows, with an attempt of its own.
    void startAction(SharedProposalAction action, FeatureAction feature, QString successText);
    // An action a sheet or the alert confirmed: its opening attempt commits.
    void performAction(SharedProposalAction action, const SharedProposal &card, QString announcement);
    void beginAction(SharedProposalAction action, const SharedProposal &card, FeatureAttempt attempt,
        QString successText);
    static QCoro::Task<void> runAction(QPointer<SharedProposalCardModel> self, SharedProposalAction action,
        SharedProposal card, FeatureAttempt attempt, QString successText);
    QCoro::Task<void> openProposalThread(QString threadId);
    void showNotice(const QString &text);
    void setOpeningAttempt(std::optional<FeatureAttempt> attempt);
    void clearOpeningAttemptWhenClosed();

    QCoro::Task<void> watchProposal(CancellationToken token);
    // A refresh not tied to the card: it runs to its end.
    void refreshDetached();
    void refreshOnThreadMessages(const QString &threadId);
    bool isIdle() const;

    void followAgentTaskKey();
    QCoro::Task<void> loadAgentChoices(CancellationToken token);

    Dependencies m_deps;
    QString m_proposalId;
    bool m_isBusy = false;
    std::optional<QString> m_notice;
    std::optional<CardSheet> m_sheet;
    std::optional<Confirmation> m_confirming;
    std::optional<FeatureAttempt> m_openingAttempt;
    ReplacedAttemptCanceller m_attemptWatch;
    proposalcard::AgentChoices *m_agentChoices;
    int m_agentRetry = 0;
    bool m_shown = false;
    TaskHandle m_watch;
    TaskHandle m_agentTask;
    std::optional<QString> m_agentTaskKey;
    FieldNotifier<SharedProposalCardModel, Field> m_notifier{*this, &SharedProposalCardModel::changed};
};

} // namespace quorell
