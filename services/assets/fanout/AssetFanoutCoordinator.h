#pragma once

#include "api/assets/AssetFanoutRecords.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "services/account/AccountHandle.h"
#include "services/assets/fanout/AssetFanoutOperationStore.h"
#include "services/assets/fanout/AssetFanoutResult.h"
#include "services/assets/handoff/AssetAgentDestinations.h"
#include "services/assets/handoff/AssetHandoffContext.h"
#include "services/assets/handoff/AssetHandoffContextSlot.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class RoleService;
class UserDefaults;

// The sheet that sends one asset to two to five agents of its wyrle at once:
// it loads the wyrle's agents and discussions, keeps the person's choice
// (agents in the order chosen, the thread that shows the summary, one
// instruction for all), sends one fan-out request and reports a complete,
// partial, stopped or failed outcome. The request's idempotency key, client
// message id and trace id live in a pending operation stored per account and
// asset until every agent started, so sending again after a lost answer,
// agents that didn't start or a relaunch never starts an agent twice.
//
// Works for the account of its context only: a result that arrives after the
// context or the load changed, or after its account's session ended, is
// dropped without a word. Main thread only; the sheet owns it and may release it while a load
// or a send is running.
class AssetFanoutCoordinator final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype minimumAgents = 2;
    static constexpr qsizetype maximumAgents = 5;

    enum class Field {
        context,
        roles,
        discussions,
        selectedRoleIds,
        selectedThreadId,
        instruction,
        isLoading,
        isSubmitting,
        errorMessage,
        partialResult,
        hasUnfinishedEarlierSend,
        earlierSendConflicts,
    };
    Q_ENUM(Field)

    // Sends the fan-out of assetId with these keys, only while accountUserID
    // is signed in.
    using FanOut =
        std::function<QCoro::Task<AssetsAPI::FanoutResponse>(QString assetId, AssetsAPI::FanoutRequest request,
            QUuid idempotencyKey, QUuid traceId, QString accountUserID, CancellationToken token)>;

    struct Dependencies
    {
        // The session of the account whose sheet this is.
        AccountHandle account;
        AssetAgentDestinationLoading::LoadRoles loadRoles;
        AssetAgentDestinationLoading::LoadThreads loadThreads;
        FanOut fanOut;
        AssetFanoutOperationStore operations;
        std::function<QUuid()> makeUUID;
        // Provider readiness: true while no AI connection can carry an agent send.
        std::function<bool()> agentSendsBlocked;
        // The loaded roles of a wyrle that the signed-in person may address.
        VisibleRolesForCurrentUser visibleRolesForCurrentUser;

        // The shared loads and UUIDs, the fan-out through the account's
        // client (AssetsAPI::startFanout, bound to the account), the pending
        // operations in the user defaults, for account.
        static Dependencies live(APIClient &client, RoleService &roles, AccountHandle account, UserDefaults &defaults,
            std::function<bool()> agentSendsBlocked, VisibleRolesForCurrentUser visibleRolesForCurrentUser);
    };

    explicit AssetFanoutCoordinator(Dependencies dependencies, QObject *parent = nullptr);

    const std::optional<AssetHandoffContext> &context() const { return m_contextSlot.context(); }
    // The agents the person may choose.
    const QList<Role> &roles() const { return m_roles; }
    // The threads that can show the summary.
    const QList<Thread> &discussions() const { return m_discussions; }
    // In the order chosen.
    const QStringList &selectedRoleIds() const { return m_selectedRoleIds; }
    const std::optional<QString> &selectedThreadId() const { return m_selectedThreadId; }
    // What every agent receives.
    const QString &instruction() const { return m_instruction; }
    bool isLoading() const { return m_isLoading; }
    bool isSubmitting() const { return m_isSubmitting; }
    // The one line of feedback the sheet shows.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // A confirmed send that did not start every agent.
    const std::optional<AssetFanoutResult> &partialResult() const { return m_partialResult; }
    // Of a send whose task was cancelled after the server answered: whether
    // every agent started. Not published.
    const std::optional<bool> &agentsStartedAfterStop() const { return m_agentsStartedAfterStop; }
    // A pending send for this account and asset was found when the context was set.
    bool hasUnfinishedEarlierSend() const { return m_hasUnfinishedEarlierSend; }
    // The stored earlier send cannot be finished; only a new request helps.
    bool earlierSendConflicts() const { return m_earlierSendConflicts; }

    // Nothing loads or sends, the context's account is the sheet's, and
    // the choice is a valid selection. Provider readiness and a conflicting
    // earlier send are not looked at.
    bool canSubmit() const;

    // Adopts another context: everything else starts over, and the agents
    // and thread of a pending send for its account and asset are restored.
    void setContext(const AssetHandoffContext &context);
    // Loads the wyrle's agents and discussions; never throws.
    QCoro::Task<void> load(CancellationToken token = {});
    // Adds or removes an agent (at most maximumAgents; only loaded ones).
    void toggleRole(const QString &roleId);
    void selectThread(const std::optional<QString> &threadId);
    void setInstruction(const QString &text);
    // Forgets the stored earlier send; the next send gets new keys.
    void sendAsNewRequest();
    // Sends the fan-out; the result when the server confirmed it in any form
    // (all, some or none of the agents started), none otherwise. Never throws.
    QCoro::Task<std::optional<AssetFanoutResult>> submit(CancellationToken token = {});

Q_SIGNALS:
    void changed(AssetFanoutCoordinator::Field field);

private:
    FieldNotifier<AssetFanoutCoordinator, Field> m_notifier{*this, &AssetFanoutCoordinator::changed};
    using Snapshot = AssetHandoffSnapshot;
    // The choice as it is sent.
    struct Selection
    {
        QString threadId;
        QStringList roleIds;
        std::optional<QString> instruction;
    };

    // Emits changed(field) only when the value moves.

    bool isLoadCurrent(const Snapshot &snapshot, const std::optional<QUuid> &loadId) const;
    // Clears the outcome of the last send, unless it conflicts.
    void clearOutcome();
    std::optional<Selection> validatedSelection(const AssetHandoffContext &context) const;

    void applyLoaded(const Snapshot &snapshot, const QList<Role> &roles, const QList<Thread> &threads);
    std::optional<AssetFanoutResult> applyConfirmation(const Snapshot &snapshot, const Selection &selection,
        const AssetsAPI::FanoutResponse &response, const CancellationToken &token);
    void applySendFailure(const Snapshot &snapshot, const std::exception_ptr &error, const CancellationToken &token);
    // The spinner goes off unless another context was set meanwhile.
    void endSubmitting(const Snapshot &snapshot);

    Dependencies m_deps;
    AssetHandoffContextSlot m_contextSlot;
    QList<Role> m_roles;
    QList<Thread> m_discussions;
    QStringList m_selectedRoleIds;
    std::optional<QString> m_selectedThreadId;
    QString m_instruction;
    bool m_isLoading = false;
    bool m_isSubmitting = false;
    std::optional<QString> m_errorMessage;
    std::optional<AssetFanoutResult> m_partialResult;
    std::optional<bool> m_agentsStartedAfterStop;
    bool m_hasUnfinishedEarlierSend = false;
    bool m_earlierSendConflicts = false;
    // The load whose results may still be applied.
    std::optional<QUuid> m_activeLoadId;
};

} // namespace quorell
