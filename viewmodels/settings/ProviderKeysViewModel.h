#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/ProviderAccount.h"
#include "services/account/AccountHandle.h"
#include "services/analytics/ProviderSetupVocabulary.h"
#include "viewmodels/settings/AIConnectionUseText.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class Clock;
class ProviderAccountManaging;
class ProviderKeysAnalyticsTracking;
class WyrleConnectedAppsManaging;
struct Wyrle;

// How a connection test of one account stands; an account without one is idle.
struct ProviderAccountTestActionState
{
    enum class Phase { idle, testing, success, failure };

    Phase phase = Phase::idle;
    // What the row shows for success and failure; empty otherwise.
    QString message{};

    friend bool operator==(const ProviderAccountTestActionState &, const ProviderAccountTestActionState &) = default;
};

// An account waiting for the user to confirm its deletion.
struct PendingAccountDelete
{
    // New for each request.
    QString id{};
    ProviderAccount account{};
    // The wyrles that turn the connection on; none when not known.
    std::optional<QStringList> turnedOnIn{};
    // Per wyrle, the agents that use the connection; none when not known.
    std::optional<QList<AIConnectionUseText::Agents>> agents{};
};

// Behind the list of the user's AI connections in the settings window: the
// accounts, a connection test per account whose result shows for a while,
// the delete confirmation with who would lose the connection, and the
// delete. Only the newest load applies its result; only the newest delete
// request publishes its confirmation. Operations never throw: failures end
// in published state. Main thread only.
class ProviderKeysViewModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ProviderAccountManaging &accounts;
        // The per-wyrle AI connections, for the agents a delete affects.
        WyrleConnectedAppsManaging &wyrleApps;
        // Health checks, errors and the account removal.
        ProviderKeysAnalyticsTracking &analytics;
        // The provider-setup attempts of the tests, and their open attempts.
        AnalyticsService &setupAnalytics;
        Clock &clock;
        // The account the list is made for: a delete goes for its user, and
        // what follows a delete applies only while its session lasts.
        AccountHandle account;
        // Whether these accounts hold a Claude connection bound to this
        // computer.
        std::function<bool(const QList<ProviderAccount> &)> hasClaudeAccountBoundHere;
        // This computer's relay is no longer wanted.
        std::function<void()> clearRelayWanted;
    };

    enum class Field {
        providerAccounts,
        loading,
        lastErrorMessage,
        showAddSheet,
        selectedAccount,
        pendingDelete,
        testActionStates,
        finishedTests,
        shownTestFailures,
    };
    Q_ENUM(Field)

    // testResultDisplayDuration: how long a test's result stays shown.
    ProviderKeysViewModel(Dependencies dependencies, std::chrono::milliseconds testResultDisplayDuration,
        QObject *parent = nullptr);
    ~ProviderKeysViewModel() override;

    // --- State (the views read these at every changed(field)) --------------------

    const QList<ProviderAccount> &providerAccounts() const { return m_providerAccounts; }
    // True from the start until the first load ends.
    bool loading() const { return m_loading; }
    // The error of the last failed load or delete.
    const std::optional<QString> &lastErrorMessage() const { return m_lastErrorMessage; }
    bool showAddSheet() const { return m_showAddSheet; }
    const std::optional<ProviderAccount> &selectedAccount() const { return m_selectedAccount; }
    const std::optional<PendingAccountDelete> &pendingDelete() const { return m_pendingDelete; }
    // By account id; an account without an entry is idle.
    const QHash<QString, ProviderAccountTestActionState> &testActionStates() const { return m_testActionStates; }
    ProviderAccountTestActionState testActionState(const QString &accountId) const;
    // Tests finished per account since the list was made.
    const QHash<QString, int> &finishedTests() const { return m_finishedTests; }
    // The failed test each row shows, for its analytics.
    const QHash<QString, ProviderSetupFailure> &shownTestFailures() const { return m_shownTestFailures; }

    // --- Intents ------------------------------------------------------------------

    void setShowAddSheet(bool shown);
    void setSelectedAccount(std::optional<ProviderAccount> account);
    // The views clear it when the confirmation closes.
    void setPendingDelete(std::optional<PendingAccountDelete> pending);

    QCoro::Task<void> load();
    // The page came on screen: a load, then its screen view unless the page
    // went first, which ends that load.
    void shown();
    void hidden();
    // A sheet saved, or the connections or their uses changed elsewhere.
    void reload();
    // Ignored while the account is testing; a shown result may be tested again.
    QCoro::Task<void> testAccount(ProviderAccount account);
    // The row now shows its failed test.
    void testFailureShown(const QString &accountId);
    // wyrles: the user's, in the order they arranged them.
    QCoro::Task<void> requestDelete(ProviderAccount account, QList<Wyrle> wyrles);
    QCoro::Task<void> deleteAccount(ProviderAccount account);

Q_SIGNALS:
    void changed(ProviderKeysViewModel::Field field);

private:
    using Phase = ProviderAccountTestActionState::Phase;

    void setTestActionState(const QString &accountId, ProviderAccountTestActionState state);
    void clearShownResult(const QString &accountId, ProviderAccountTestActionState shown);
    void removeShownTestFailure(const QString &accountId);
    void countFinishedTest(const QString &accountId);
    // The agents of each wyrle that use the account, in the order of wyrles;
    // none when a look-up failed.
    QCoro::Task<std::optional<QList<AIConnectionUseText::Agents>>> agentsUsing(QString accountId, QList<Wyrle> wyrles);

    Dependencies m_deps;
    std::chrono::milliseconds m_testResultDisplayDuration;

    QList<ProviderAccount> m_providerAccounts;
    bool m_loading = true;
    std::optional<QString> m_lastErrorMessage;
    bool m_showAddSheet = false;
    std::optional<ProviderAccount> m_selectedAccount;
    std::optional<PendingAccountDelete> m_pendingDelete;
    quint64 m_deleteAsks = 0;
    quint64 m_loadGeneration = 0;
    QHash<QString, ProviderAccountTestActionState> m_testActionStates;
    QHash<QString, int> m_finishedTests;
    QHash<QString, ProviderSetupFailure> m_shownTestFailures;
    // Each account's latest attempt, for the "retry_of" of the next.
    QHash<QString, ProviderSetupAttempt> m_testAttempts;
    QHash<QString, TaskHandle> m_testResultClearTasks;
    TaskHandle m_shownLoad;
    FieldNotifier<ProviderKeysViewModel, Field> m_notifier{*this, &ProviderKeysViewModel::changed};
};

} // namespace quorell
