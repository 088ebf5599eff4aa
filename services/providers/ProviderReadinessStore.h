#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "models/providers/ProviderSetupPrompt.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class Clock;
class NotificationBus;
class UserDefaults;
struct ChatMessage;
struct ProviderAccount;
struct ProviderAccountsDidChange;
struct ProviderAgentSendBlocked;

// Whether one account's agents can answer, and whether sends to agents are
// held back because their AI connections are not set up. Each account's
// session makes its own, which starts from what was kept for that account. Its
// evidence comes from account reads (its own, a workspace bootstrap's, one
// attached to an account-change notice), from thread replies (through the
// notices recordEvidenceFromMessages posts) and from the assistant's account
// moves. The send-block evidence is kept per account in user defaults, so a
// relaunch shows the same state before the first read. Reads are ordered: an
// older read never overwrites a newer one, and one asked before a forced read
// still in flight waits for it. Main thread only.
class ProviderReadinessStore final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        canAnswer,
        agentSendsBlocked,
        ombryMovedAt,
        ombrySwitchesInFlight,
        usableAccountChecks,
        accountIds,
        azureSignInAccountIds,
    };

    // One list of the person's accounts and when the request that produced
    // it was started.
    struct AccountRead
    {
        QList<ProviderAccount> accounts;
        QDateTime fetchedAt;
    };
    // forced: bypass every cache.
    using LoadAccounts = std::function<QCoro::Task<AccountRead>(bool forced)>;
    using ApplyRead = std::function<void(ProviderReadinessStore &store)>;

    struct Dependencies
    {
        LoadAccounts loadAccounts;
        // Where the send evidence is kept; none: kept for this run only.
        OptionalRef<UserDefaults> defaults{};
        NotificationBus &notifications;
        Clock &clock;
        // The identity-service user whose readiness this is: notices naming
        // another user (a late reply of an account signed out) are not its.
        QString accountId;
    };

    explicit ProviderReadinessStore(Dependencies dependencies, QObject *parent = nullptr);
    ~ProviderReadinessStore() override;

    // --- published values (each has a signal of the same name + "Changed",
    // and changed() follows every one)

    // Whether some agent can answer; none: not known yet.
    std::optional<bool> canAnswer() const { return m_canAnswer; }
    // A provider setup failure blocks sends, or the person has no chat account.
    bool agentSendsBlocked() const { return m_agentSendsBlocked; }
    std::optional<QDateTime> ombryMovedAt() const { return m_ombryMovedAt; }
    // Not published: read when ombryMovedAt changes.
    std::optional<QString> ombryMovedToAccountId() const { return m_ombryMovedToAccountId; }
    int ombrySwitchesInFlight() const { return m_ombrySwitchesInFlight; }
    // Lower-case id of each healthy, chat-capable account -> its last health check.
    std::optional<QHash<QString, QDateTime>> usableAccountChecks() const { return m_usableAccountChecks; }
    // Lower-case ids of every account seen; none until a complete read.
    std::optional<QSet<QString>> accountIds() const { return m_accountIds; }
    // Lower-case ids of Azure OpenAI accounts that sign in through Entra.
    QSet<QString> azureSignInAccountIds() const { return m_azureSignInAccountIds; }

    // --- rules that need no store

    // All messages when userId is none; else those not invoked by someone else.
    static QList<ChatMessage> messagesInvokedBy(const QList<ChatMessage> &messages,
        const std::optional<QString> &userId);
    static bool hasAccountThatCanAnswer(const QList<ProviderAccount> &accounts);
    static bool hasChatReadyAccount(const QList<ProviderAccount> &accounts);
    static bool isSuccessfulReply(const ChatMessage &message);
    static std::optional<QDateTime> latestSetupRequiredReplyDate(const QList<ChatMessage> &messages);
    // Posts what the newest assistant reply and any setup-required reply of
    // the messages invoked by currentUserId say, naming identityUserId.
    static void recordEvidenceFromMessages(NotificationBus &bus, const QList<ChatMessage> &messages,
        const std::optional<QString> &currentUserId, const std::optional<QString> &identityUserId,
        const std::optional<QDateTime> &observedAt);

    // --- operations

    // Whether a failure of that reason (its account and date) was fixed after
    // it happened, by the usable-account checks.
    bool isFixedSince(ProviderSetupPrompt::Reason reason, const std::optional<QString> &accountId,
        const std::optional<QDateTime> &failedAt) const;
    // Whether the move made at since is still the newest and no switch runs.
    bool isOmbryMoveSettled(const QDateTime &since) const;

    // Reads the accounts (forced: bypass caches) and applies them unless a
    // newer read intervened.
    QCoro::Task<void> refresh(bool force);
    // A read made elsewhere, applied now, held behind a forced read in
    // flight, or dropped when older than what was applied.
    void offerAccountRead(const QDateTime &requestedAt, bool isComplete, ApplyRead apply);
    void applyBootstrap(const QList<ChatMessage> &messages, const QList<ProviderAccount> &accounts, bool isComplete,
        const QDateTime &at);
    void applyAccounts(const QList<ProviderAccount> &accounts, bool isComplete);
    void settleForcedRead(const QList<ProviderAccount> &accounts, const QDateTime &requestedAt, bool isCurrent);

    // The assistant's account switch: a landed move, and the switches running.
    void noteOmbryMoved(const std::optional<QString> &accountId);
    void ombrySwitchStarted();
    void ombrySwitchEnded();

Q_SIGNALS:
    // At once, once per real change.
    void changed(quorell::ProviderReadinessStore::Field field);

private:
    struct HeldRead
    {
        QDateTime requestedAt;
        bool isComplete = false;
        ApplyRead apply;
    };

    bool isAddressedHere(const std::optional<QString> &identityUserId) const;
    void onAgentSendBlocked(const ProviderAgentSendBlocked &notice);
    void onAccountsDidChange(const ProviderAccountsDidChange &notice);
    void startForcedRefresh();

    void restoreEvidence();
    bool recordAgentSendEvidence(bool blocked, const QDateTime &at);
    void setSetupFailureBlocksSends(bool value);
    void setHasNoChatAccount(bool value);
    void syncAgentSendsBlocked();
    void persistAgentSendEvidence();
    void finishForcedRead(const QDateTime &requestedAt);

    void setCanAnswer(std::optional<bool> value);
    void setOmbryMovedAt(std::optional<QDateTime> value);
    void setOmbrySwitchesInFlight(int value);
    void setUsableAccountChecks(std::optional<QHash<QString, QDateTime>> value);
    void setAccountIds(std::optional<QSet<QString>> value);
    void setAzureSignInAccountIds(QSet<QString> value);

    Dependencies m_deps;
    FieldNotifier<ProviderReadinessStore, Field> m_notifier{*this, &ProviderReadinessStore::changed};
    TaskGroup m_tasks;

    std::optional<bool> m_canAnswer;
    bool m_agentSendsBlocked = false;
    std::optional<QDateTime> m_ombryMovedAt;
    int m_ombrySwitchesInFlight = 0;
    std::optional<QHash<QString, QDateTime>> m_usableAccountChecks;
    std::optional<QSet<QString>> m_accountIds;
    QSet<QString> m_azureSignInAccountIds;

    bool m_setupFailureBlocksSends = false;
    bool m_hasNoChatAccount = false;
    std::optional<QString> m_ombryMovedToAccountId;
    quint64 m_refreshGeneration = 0;
    QDateTime m_newestAccountReadAt;
    QDateTime m_newestPartialReadAt;
    QList<QDateTime> m_forcedReadsInFlight;
    std::optional<HeldRead> m_heldRead;
    QDateTime m_lastAgentSendEvidenceAt;
    bool m_needsFreshAccounts = false;
};

} // namespace quorell
