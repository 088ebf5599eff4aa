#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "localagent/claude/ClaudeHelperClient.h"
#include "models/workspace/ProviderAccount.h"
#include "viewmodels/claude/ClaudeConnectionState.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class APIClient;
class ClaudeHelperLaunching;
class ClaudeRelayControl;
class Clock;
class ProviderAccountService;
class SignedInAccount;

// Whether Claude can run agent work on this computer and whether it is
// connected to the person's account, told from their provider accounts, the
// build, this computer's local agent id and the Claude helper app, in that
// order; starts the helper when it does not answer. Signs Claude in through
// the helper, connects it (a "claude_agent" account bound to this computer)
// and moves an existing connection here. Keeps nothing on disk: load reads
// everything again. Only the newest load may apply its result, and a load or
// helper wait applies only for the session it began in. Main thread only.
class ClaudeConnectionModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { state, account };

    struct Dependencies
    {
        ClaudeHelperClient helper;
        ClaudeHelperLaunching &launcher;
        ClaudeRelayControl &relay;
        // Lists the accounts afresh and sends the move.
        APIClient &api;
        // The signed-in account's service (none while signed out): creates and
        // initialises the account, drops its caches and announces.
        const OptionalRef<ProviderAccountService> &providerAccounts;
        const SignedInAccount &signedIn;
        // Set in a development slot build, which never uses the helper.
        std::optional<int> devSlot;
        Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    // The waits, on the continuous clock.
    static constexpr std::chrono::seconds helperLaunchWindow{60};
    static constexpr std::chrono::seconds helperPollInterval{2};
    static constexpr std::chrono::seconds signInLimit{180};
    static constexpr int relayWaitRounds = 20;
    static constexpr std::chrono::seconds relayWaitRound{1};

    // accountId: the provider account the model is made for; none takes any
    // "claude_agent" account.
    ClaudeConnectionModel(Dependencies dependencies, std::optional<QString> accountId, QObject *parent = nullptr);
    // Ends the helper and sign-in waits.
    ~ClaudeConnectionModel() override;

    const ClaudeConnectionState &state() const { return m_state; }
    // The "claude_agent" account the model manages.
    const std::optional<ProviderAccount> &account() const { return m_account; }

    // Re-tells state and account; true when it applied its result, false when
    // a newer load, another session or the token made it stale.
    QCoro::Task<bool> load(CancellationToken token = {});
    // Asks the helper to start Claude's sign-in in the browser and waits up
    // to three minutes for it to finish.
    QCoro::Task<void> signIn();
    // The id of the account it created; none on failure.
    QCoro::Task<std::optional<QString>> connect();
    // Binds the held account to this computer; nothing without one.
    QCoro::Task<void> moveToThisMac();

Q_SIGNALS:
    void changed(ClaudeConnectionModel::Field field);

private:
    struct Session
    {
        QString uid;
        qint64 generation = 0;
    };

    // ClaudeConnectionModel.cpp: load and the helper wait.
    std::optional<Session> captureSession() const;
    bool isSessionCurrent(const Session &session) const;
    bool isLoadCurrent(const Session &session, quint64 generation) const;
    QCoro::Task<std::optional<QList<ProviderAccount>>> fetchAccounts(QString uid, CancellationToken token);
    void startWaitingForHelper(Session session);
    QCoro::Task<std::optional<ClaudeHelperClient::Status>> waitForHelperStatus(std::chrono::milliseconds limit,
        CancellationToken token);
    // The state a helper status gives; ready becomes alreadyConnected with an account.
    ClaudeConnectionState mappedState(const ClaudeHelperClient::Status &status) const;
    bool isBoundHere(const ProviderAccount &account);
    void setState(ClaudeConnectionState state);
    void announce(const QString &text);

    // ClaudeConnectionActions.cpp: sign-in, connect and move.
    QCoro::Task<void> waitForSignIn(CancellationToken token);
    QCoro::Task<bool> ensureRelayConnected();
    void dropRelayUnlessBoundHere();
    void failRelay();

    FieldNotifier<ClaudeConnectionModel, Field> m_notifier{*this, &ClaudeConnectionModel::changed};
    Dependencies m_deps;
    const std::optional<QString> m_accountId;
    ClaudeConnectionState m_state;
    std::optional<ProviderAccount> m_account;
    // Whether any load fetched the account list: until one did, the held
    // account says nothing and connecting could make a second one.
    bool m_accountsKnown = false;
    quint64 m_loadGeneration = 0;
    TaskHandle m_startTask;
    TaskHandle m_signInTask;
    // Holds the waits, so that they end with the model.
    TaskGroup m_tasks;
};

} // namespace quorell
