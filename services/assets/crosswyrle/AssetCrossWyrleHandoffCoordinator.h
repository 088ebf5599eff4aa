#pragma once

#include "api/assets/AssetTransferRecords.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/AssetHandoffNavigationResult.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountHandle.h"
#include "services/assets/crosswyrle/AssetCrossWyrleContext.h"
#include "services/assets/crosswyrle/AssetCrossWyrleOperationStore.h"
#include "services/assets/crosswyrle/AssetCrossWyrlePendingOperation.h"
#include "services/assets/handoff/AssetAgentDestinations.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class RoleService;
class EncryptionService;
class UserDefaults;

// What cancelling a copy left behind; the sheet closes on closed only.
enum class AssetCrossWyrleCancelOutcome {
    // Nothing of the send is left, or there was nothing to cancel.
    closed,
    // The transfer had already completed: the agent runs.
    agentAlreadyStarted,
    // No agent started, but the copy exists in the other wyrle.
    copyKept,
    // The cancel request failed; the send can be cancelled again.
    notConfirmed,
};

// The sheet that copies one asset into another wyrle of the same person and
// hands the copy to an agent there, in one of that wyrle's discussions.
//
// It loads the wyrles that can take the copy, then the chosen wyrle's agents
// and discussions, and sends: prepare, then, when the backend cannot copy the
// files itself ("server_blind"), each file downloaded, opened with the
// account key and sealed again for the target wyrle on this device, uploaded,
// and the transfer finalized, which starts the agent. Only sealed bytes leave
// the device, and a file's plaintext lives only in memory for its re-seal.
// A send keeps its ids in the pending-operation store until it is over, so
// sending again to the same destination resumes it, also after a relaunch.
//
// Works for the sheet's account: every request is bound to it, nothing is
// sent once its session ended, and a result or failure that arrives after
// that, for an older context, or for a run that was cancelled or replaced is
// dropped without a word. Each send has its own run identity: a run the
// person cancelled stays stopped even when a failed cancel gives the send
// back, and a new send never runs beside an older one. Main thread only;
// the operations never throw.
class AssetCrossWyrleHandoffCoordinator final : public QObject
{
    Q_OBJECT

public:
    using Selection = AssetCrossWyrleSelection;

    // Where a send stands.
    class Phase
    {
    public:
        enum class Kind { idle, preparing, copying, starting, cancelling };

        static Phase idle() { return Phase(Kind::idle); }
        static Phase preparing() { return Phase(Kind::preparing); }
        // done of total files are in the target wyrle.
        static Phase copying(qint64 done, qint64 total) { return Phase(Kind::copying, done, total); }
        static Phase starting() { return Phase(Kind::starting); }
        static Phase cancelling() { return Phase(Kind::cancelling); }

        Kind kind() const { return m_kind; }
        // Of copying; 0 otherwise.
        qint64 done() const { return m_done; }
        qint64 total() const { return m_total; }

        bool operator==(const Phase &) const = default;

    private:
        explicit Phase(Kind kind, qint64 done = 0, qint64 total = 0)
            : m_kind(kind)
            , m_done(done)
            , m_total(total)
        {
        }

        Kind m_kind;
        qint64 m_done;
        qint64 m_total;
    };

    // The send being made or resumed, and the backend transfer it owns.
    struct Active
    {
        AssetCrossWyrlePendingOperation operation{};
        std::optional<QString> transferId{};

        bool operator==(const Active &) const = default;
    };

    // The published fields; changed() names the one that moved.
    enum class Field {
        context,
        allWyrles,
        wyrles,
        selectedWyrleId,
        roles,
        discussions,
        selectedRoleId,
        selectedThreadId,
        instruction,
        isLoadingWyrles,
        isLoadingDestination,
        phase,
        errorMessage,
        navigationResult,
        loadFailed,
        earlierSendConflicts,
    };
    Q_ENUM(Field)

    // Every request is bound to the given account user id; the client
    // refuses it once another account, or none, is signed in.
    struct Dependencies
    {
        // The session of the account whose sheet this is.
        AccountHandle account;
        std::function<QCoro::Task<QList<Wyrle>>(QString accountUserID, CancellationToken token)> loadWyrles;
        AssetAgentDestinationLoading::LoadRoles loadRoles;
        AssetAgentDestinationLoading::LoadThreads loadThreads;
        // Starts or repeats the transfer; idempotencyKey names the send.
        std::function<QCoro::Task<AssetsAPI::AssetTransfer>(QString sourceAssetId,
            AssetsAPI::CrossWyrleHandoffRequest request, QUuid idempotencyKey, QString accountUserID,
            CancellationToken token)>
            prepare;
        // A source file's ciphertext as the backend stores it.
        std::function<QCoro::Task<QByteArray>(QString transferId, QString sourceFileId, QString accountUserID,
            CancellationToken token)>
            downloadSourceFile;
        // One file sealed for the target wyrle.
        std::function<QCoro::Task<void>(QString transferId, QString targetFileId, QByteArray sealed,
            QString accountUserID, CancellationToken token)>
            upload;
        // Makes the backend start the agent once the files are in place.
        std::function<QCoro::Task<AssetsAPI::AssetTransfer>(QString transferId,
            AssetsAPI::TransferFinalizeRequest request, QUuid traceId, QString accountUserID, CancellationToken token)>
            finalize;
        std::function<QCoro::Task<AssetsAPI::AssetTransfer>(QString transferId, QString accountUserID,
            CancellationToken token)>
            cancel;
        // The account key of that account, checked against the backend.
        std::function<QCoro::Task<SymmetricKey>(QString accountUserID, CancellationToken token)> userKey;
        AssetCrossWyrleOperationStore operations;
        std::function<QUuid()> makeUUID;
        // True while none of the person's AI connections can carry an agent
        // send (the provider readiness store's).
        std::function<bool()> agentSendsBlocked;
        // The roles of a wyrle the signed-in person may address.
        VisibleRolesForCurrentUser visibleRoles;
    };

    // Over the account's client, the role service, the account key service
    // and the user defaults, all of which must outlive the coordinator, for
    // account; the readiness and role visibility come from the caller's
    // stores, since nothing here looks up a shared one.
    static Dependencies live(APIClient &client, RoleService &roles, AccountHandle account,
        EncryptionService &encryption, UserDefaults &defaults, std::function<bool()> agentSendsBlocked,
        VisibleRolesForCurrentUser visibleRoles);

    explicit AssetCrossWyrleHandoffCoordinator(Dependencies dependencies, QObject *parent = nullptr);
    // Stops the send in flight; its stored operation stays for a later resume.
    ~AssetCrossWyrleHandoffCoordinator() override;

    // --- published fields

    const std::optional<AssetCrossWyrleContext> &context() const { return m_context; }
    // Every wyrle the last applied load returned.
    const QList<Wyrle> &allWyrles() const { return m_allWyrles; }
    // The offered targets: allWyrles without the source wyrle.
    const QList<Wyrle> &wyrles() const { return m_wyrles; }
    const std::optional<QString> &selectedWyrleId() const { return m_selectedWyrleId; }
    // The chosen wyrle's agents the person may address.
    const QList<Role> &roles() const { return m_roles; }
    // The chosen wyrle's unarchived discussion threads.
    const QList<Thread> &discussions() const { return m_discussions; }
    const std::optional<QString> &selectedRoleId() const { return m_selectedRoleId; }
    const std::optional<QString> &selectedThreadId() const { return m_selectedThreadId; }
    // At most 4000 characters.
    const QString &instruction() const { return m_instruction; }
    bool isLoadingWyrles() const { return m_isLoadingWyrles; }
    bool isLoadingDestination() const { return m_isLoadingDestination; }
    const Phase &phase() const { return m_phase; }
    // The one line of error text the sheet shows.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Where to go after a confirmed copy.
    const std::optional<AssetHandoffNavigationResult> &navigationResult() const { return m_navigationResult; }
    bool loadFailed() const { return m_loadFailed; }
    // An unfinished earlier send with other instructions blocks a new one.
    bool earlierSendConflicts() const { return m_earlierSendConflicts; }

    // --- read by the sheet, not published

    // Reset to none by every start of a send; nothing here sets it.
    const std::optional<bool> &agentStartedAfterStop() const { return m_agentStartedAfterStop; }
    quint64 generation() const { return m_generation; }
    const std::optional<QUuid> &destinationLoadID() const { return m_destinationLoadID; }
    const std::optional<Active> &active() const { return m_active; }

    // The most characters an instruction keeps.
    static constexpr qsizetype instructionLimit = 4000;
    // How a wyrle is named here: "Ombry" for the default wyrle, else its name.
    static QString wyrleDisplayName(const Wyrle &wyrle);

    // The source wyrle's name for the header.
    std::optional<QString> sourceWyrleName() const;
    // The chosen target's name, the same way.
    std::optional<QString> destinationWyrleName() const;
    bool canSend() const;

    // --- operations

    // A new context resets everything (the stored operations excepted) and
    // voids every load and send of the old one; the same context changes nothing.
    void configure(const AssetCrossWyrleContext &context);
    // Loads the wyrles that can take the copy, and restores an unfinished
    // send whose wyrle, thread and agent are all still offered.
    QCoro::Task<void> loadTargetWyrles(CancellationToken token = {});
    // Chooses the target wyrle and loads its agents and discussions, the
    // first discussion and its agent (or the first agent) preselected.
    // Ignored while a send runs, and pinned to the active send's wyrle.
    QCoro::Task<void> selectWyrle(std::optional<QString> wyrleId, CancellationToken token = {});
    // Ignored while a send runs or one is active.
    void selectThread(std::optional<QString> threadId);
    void selectRole(std::optional<QString> roleId);
    // Keeps the first 4000 characters; clears an earlier-send conflict.
    void setInstruction(const QString &text);
    // After a failed load: the wyrles again, or the chosen wyrle's agents and threads.
    QCoro::Task<void> retry(CancellationToken token = {});
    // Gives up an unfinished earlier send: its stored operation goes.
    void discardEarlierSend();
    // Copies the asset to the selection; where to go when the agent started,
    // none otherwise (the reason is in errorMessage).
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> send(CancellationToken token = {});
    // Stops the active send and asks the backend to cancel its transfer.
    QCoro::Task<AssetCrossWyrleCancelOutcome> cancelSend(CancellationToken token = {});

Q_SIGNALS:
    void changed(AssetCrossWyrleHandoffCoordinator::Field field);

private:
    FieldNotifier<AssetCrossWyrleHandoffCoordinator, Field> m_notifier{*this,
        &AssetCrossWyrleHandoffCoordinator::changed};
    // What one send captured when it started, held to its end.
    struct Run
    {
        quint64 id = 0;
        quint64 generation = 0;
        AssetCrossWyrleContext context{};
        AssetCrossWyrlePendingOperation operation{};
        Selection selection{};
        Thread thread{};
        std::optional<QString> instruction{};
        AssetsAPI::CrossWyrleHandoffRequest request{};
        // The caller's token, also cancelled when the run is ended.
        CancellationToken token{};
    };

    // The run allowed to change the send's state, and the cancellation that
    // aborts its requests.
    struct CurrentRun
    {
        quint64 id = 0;
        CancellationSource cancellation;
    };

    // Stores value and emits changed(field) when it differs.

    // Whether some record of records has that id.
    template <typename Record>
    static bool listsId(const QList<Record> &records, const QString &id)
    {
        return std::any_of(records.cbegin(), records.cend(), [&](const Record &record) { return record.id == id; });
    }

    // state and selection (AssetCrossWyrleHandoffCoordinator.cpp)
    std::optional<Selection> selection() const;
    const Thread *discussion(const QString &threadId) const;
    bool isAccountCurrent(const AssetCrossWyrleContext &context) const;
    void resetDestination();
    void setErrorMessage(const std::optional<QString> &message);
    void setPhase(const Phase &phase);
    void removeStoredOperation(const AssetCrossWyrleContext &context);

    // loads (AssetCrossWyrleHandoffLoads.cpp)
    QCoro::Task<void> restoreUnfinishedSend(quint64 generation, CancellationToken token);
    void applyDestination(const QString &wyrleId, const QList<Role> &loadedRoles, const QList<Thread> &loadedThreads);
    void finishDestinationLoad(quint64 generation, const QUuid &loadId);

    // the run (AssetCrossWyrleHandoffSend.cpp, AssetCrossWyrleHandoffTransfer.cpp)
    Run startRun(const AssetCrossWyrleContext &context, const AssetCrossWyrlePendingOperation &operation,
        const Selection &selection, const Thread &thread, CancellationToken token);
    void endRun();
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> runTransfer(Run run);
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> transferSteps(const Run &run);
    QCoro::Task<bool> copyFiles(AssetsAPI::AssetTransfer transfer, const Run &run);
    QCoro::Task<void> failRun(const Run &run, std::exception_ptr error);
    QCoro::Task<void> settleRejectedSend(const Run &run, QString message);
    bool isRunCurrent(const Run &run) const;
    void finishRun(const Run &run);
    void recordTransfer(const Run &run, const QString &transferId);
    std::optional<AssetHandoffNavigationResult> applyStatusOutcome(const AssetsAPI::AssetTransfer &transfer,
        const Run &run);
    QString failureMessage(const std::exception_ptr &error);
    // destinationWyrleName, or "the other wyrle".
    QString destinationNameForMessages() const;

    Dependencies m_deps;

    std::optional<AssetCrossWyrleContext> m_context;
    QList<Wyrle> m_allWyrles;
    QList<Wyrle> m_wyrles;
    std::optional<QString> m_selectedWyrleId;
    QList<Role> m_roles;
    QList<Thread> m_discussions;
    std::optional<QString> m_selectedRoleId;
    std::optional<QString> m_selectedThreadId;
    QString m_instruction;
    bool m_isLoadingWyrles = false;
    bool m_isLoadingDestination = false;
    Phase m_phase = Phase::idle();
    std::optional<QString> m_errorMessage;
    std::optional<AssetHandoffNavigationResult> m_navigationResult;
    bool m_loadFailed = false;
    bool m_earlierSendConflicts = false;
    std::optional<bool> m_agentStartedAfterStop;
    quint64 m_generation = 0;
    std::optional<QUuid> m_destinationLoadID;
    std::optional<Active> m_active;

    std::optional<CurrentRun> m_run;
    quint64 m_lastRunId = 0;
};

} // namespace quorell
