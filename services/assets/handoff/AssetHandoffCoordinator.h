#pragma once

#include "api/assets/AssetHandoffRecords.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/AssetHandoffNavigationResult.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "services/account/AccountHandle.h"
#include "services/assets/handoff/AssetAgentDestinations.h"
#include "services/assets/handoff/AssetHandoffContext.h"
#include "services/assets/handoff/AssetHandoffContextSlot.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace quorell {

class APIClient;
class RoleService;

// What every attempt of one hand-off sends, so the backend knows a repeat:
// the "Idempotency-Key", the body's client message id and the
// "X-Quorell-Trace-ID", each as lower-case UUID text.
struct AssetHandoffOperationIdentity
{
    QUuid operationId{};
    QUuid clientMessageId{};
    QUuid traceId{};

    bool operator==(const AssetHandoffOperationIdentity &) const = default;
};

// The screen logic of the sheet that hands one asset to one agent of its
// wyrle, in an existing discussion or a new one: it loads the agents and
// discussions, holds the choices, sends, and checks the backend's
// confirmation field by field before it leads anywhere.
//
// A send of an unchanged form reuses its operation identity, so a retry after
// a lost reply is recognised by the backend; a new discussion is requested at
// most once per form, so a lost creation reply never makes a second thread.
// Everything is bound to the sheet's account: once its session ended nothing
// is sent, and results that arrive for another context, an ended session or
// after a newer load are dropped without a word. Main thread only; the sheet owns it and may release it at any time.
class AssetHandoffCoordinator final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        context,
        roles,
        discussions,
        selectedRoleId,
        selectedThreadId,
        createsNewDiscussion,
        newDiscussionTitle,
        instruction,
        isLoading,
        isSubmitting,
        errorMessage,
        navigationResult,
    };
    Q_ENUM(Field)

    using CreateDiscussion = std::function<QCoro::Task<Thread>(QString wyrleId, std::optional<QString> title,
        QString roleId, QString accountUserID, CancellationToken token)>;
    using SendToAgent = std::function<QCoro::Task<AssetsAPI::SendToAgentResponse>(QString assetId,
        AssetsAPI::SendToAgentRequest request, QUuid operationId, QUuid traceId, QString accountUserID,
        CancellationToken token)>;

    // All called on the main thread; the requests are bound to accountUserID.
    struct Dependencies
    {
        // The session of the account whose sheet this is.
        AccountHandle account;
        AssetAgentDestinationLoading::LoadRoles loadRoles;
        AssetAgentDestinationLoading::LoadThreads loadThreads;
        // A thread of the wyrle bound to the agent roleId.
        CreateDiscussion createDiscussion;
        // Asks the backend to hand the asset to the agent.
        SendToAgent sendToAgent;
        std::function<QUuid()> makeUUID;
        // True while none of the person's AI connections can carry an agent
        // send (the provider-readiness store's reading).
        std::function<bool()> agentSendsBlocked;
        // The roles of a wyrle the signed-in person may address.
        VisibleRolesForCurrentUser visibleRolesForCurrentUser;
    };

    // Over the account's client and the role service, which outlive the
    // coordinator, for account: the shared loads, "POST /wyrles/{id}/threads"
    // for a new discussion and AssetsAPI::sendToAgent for the send. The
    // readiness reading and the role visibility are the caller's.
    static Dependencies live(APIClient &client, RoleService &roles, AccountHandle account,
        std::function<bool()> agentSendsBlocked, VisibleRolesForCurrentUser visibleRolesForCurrentUser);

    explicit AssetHandoffCoordinator(Dependencies dependencies, QObject *parent = nullptr);
    // Work in flight finds the coordinator gone and changes nothing.
    ~AssetHandoffCoordinator() override;

    const std::optional<AssetHandoffContext> &context() const { return m_contextSlot.context(); }
    // The agents offered, in the order loaded.
    const QList<Role> &roles() const { return m_roles; }
    // The discussions offered, in the order loaded.
    const QList<Thread> &discussions() const { return m_discussions; }
    const std::optional<QString> &selectedRoleId() const { return m_selectedRoleId; }
    const std::optional<QString> &selectedThreadId() const { return m_selectedThreadId; }
    bool createsNewDiscussion() const { return m_createsNewDiscussion; }
    const QString &newDiscussionTitle() const { return m_newDiscussionTitle; }
    const QString &instruction() const { return m_instruction; }
    bool isLoading() const { return m_isLoading; }
    bool isSubmitting() const { return m_isSubmitting; }
    // The one failure text to show.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Set by a confirmed hand-off only.
    const std::optional<AssetHandoffNavigationResult> &navigationResult() const { return m_navigationResult; }

    // Adopts a context; another value than the current one (none included)
    // starts afresh: lists, choices, texts and the pending send are dropped.
    void setContext(const std::optional<AssetHandoffContext> &context);
    // Loads the agents and discussions of the context's wyrle and picks the
    // default choices. Never fails: a failure becomes errorMessage.
    QCoro::Task<void> load(CancellationToken token = {});

    // The choices. Each one that changes something discards the outcome (the
    // pending send, the navigation result and the error text).
    void selectRole(const std::optional<QString> &roleId);
    void selectThread(const std::optional<QString> &threadId);
    // Typing a title always selects a new discussion.
    void setNewDiscussionTitle(const QString &title);
    // Off again: back to the discussion last chosen, else the source thread,
    // else the first discussion.
    void setCreatesNewDiscussion(bool createsNew);
    void setInstruction(const QString &instruction);

    // Whether the send control is enabled.
    bool canSubmit() const;
    // Sends the hand-off the form describes (creating the new discussion
    // first). The result when the backend confirmed it, also published in
    // navigationResult; none otherwise, with errorMessage set when there is
    // something to tell. Never fails.
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> submit(CancellationToken token = {});

Q_SIGNALS:
    void changed(AssetHandoffCoordinator::Field field);

private:
    FieldNotifier<AssetHandoffCoordinator, Field> m_notifier{*this, &AssetHandoffCoordinator::changed};
    using Snapshot = AssetHandoffSnapshot;
    struct ExistingDiscussion
    {
        QString threadId;
        bool operator==(const ExistingDiscussion &) const = default;
    };
    struct NewDiscussion
    {
        QString title;
        bool operator==(const NewDiscussion &) const = default;
    };
    using Destination = std::variant<ExistingDiscussion, NewDiscussion>;
    // Everything that decides what a send means.
    struct Fingerprint
    {
        AssetHandoffContext context;
        QString roleId;
        Destination destination;
        std::optional<QString> instruction;
        bool operator==(const Fingerprint &) const = default;
    };
    // The send being made or retried; held in memory only.
    struct PendingOperation
    {
        Fingerprint fingerprint;
        AssetHandoffOperationIdentity identity;
        // Canonical: at once for an existing discussion, once a new one was
        // created and accepted.
        std::optional<QString> targetThreadId;
        // A new discussion was already requested for this operation.
        bool creationAttempted = false;
    };

    void setErrorMessage(const std::optional<QString> &message);
    void setLoading(bool loading);
    void setSubmitting(bool submitting);
    void setSelectedThreadId(const std::optional<QString> &threadId);
    void setSelectedRoleId(const std::optional<QString> &roleId);
    void clearOutcome();

    bool isLoadCurrent(const Snapshot &snapshot, const QUuid &loadId) const;
    bool isOperationCurrent(const AssetHandoffOperationIdentity &identity, const Snapshot &snapshot) const;

    // The canonical form of selectedRoleId when an offered agent has exactly it.
    std::optional<QString> offeredCanonicalRoleId() const;
    std::optional<Fingerprint> makeFingerprint(const AssetHandoffContext &context, const QString &roleId) const;
    // The first discussion canonically equal to the context's source thread.
    const Thread *sourceDiscussion() const;

    void endLoad(const Snapshot &snapshot, const QUuid &loadId);
    void applyLoad(const QList<Role> &roles, const QList<Thread> &threads, const Snapshot &snapshot);
    void applyDefaultDestination();
    void applyDefaultAgent();

    void adoptPendingOperation(const Fingerprint &fingerprint);
    // The canonical destination thread; none when the send ends here.
    QCoro::Task<std::optional<QString>> targetThread(Snapshot snapshot, PendingOperation operation,
        CancellationToken token);
    std::optional<QString> acceptCreatedDiscussion(const Thread &thread, const Snapshot &snapshot);
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> sendToAgent(Snapshot snapshot, PendingOperation operation,
        QString targetThreadId, CancellationToken token);
    std::optional<AssetHandoffNavigationResult> confirm(const AssetsAPI::SendToAgentResponse &reply,
        const Snapshot &snapshot, const PendingOperation &operation, const QString &targetThreadId);
    // Ends a send: isSubmitting is left to setContext once the generation moved.
    void finishSubmit(const Snapshot &snapshot);

    Dependencies m_deps;

    AssetHandoffContextSlot m_contextSlot;
    QList<Role> m_roles;
    QList<Thread> m_discussions;
    std::optional<QString> m_selectedRoleId;
    std::optional<QString> m_selectedThreadId;
    bool m_createsNewDiscussion = false;
    QString m_newDiscussionTitle;
    QString m_instruction;
    bool m_isLoading = false;
    bool m_isSubmitting = false;
    std::optional<QString> m_errorMessage;
    std::optional<AssetHandoffNavigationResult> m_navigationResult;

    // The load whose results may still be applied.
    std::optional<QUuid> m_activeLoadID;
    std::optional<PendingOperation> m_pendingOperation;
    // The existing discussion to return to when leaving new-discussion mode.
    std::optional<QString> m_lastExistingThreadId;
};

} // namespace quorell
