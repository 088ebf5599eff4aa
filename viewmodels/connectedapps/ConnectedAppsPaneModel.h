#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/connectedapps/AppMetadata.h"
#include "models/connectedapps/ConnectedApp.h"
#include "viewmodels/connectedapps/ConnectedAppsActions.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>

#include <functional>
#include <optional>

class QUrl;

namespace quorell {

class AnalyticsService;
class AppState;
class ApplicationActivity;
class Clock;
class ConnectedAppAccounts;
class ConnectedAppSignInFlow;
class MCPServerManaging;
class NotificationBus;
class WorkspaceMCPManaging;
struct Wyrle;

// Behind the connected apps pane of Settings: the account-wide list of app
// accounts and the MCP counts, each under a generation so that only the
// newest load applies; the sign-in start and the disconnect that every row
// and page below the pane calls; and the close of a browser sign-in's
// attempt once a load that began after it shows a new usable account.
// Reloads when the application becomes active again and when connected
// apps change. Main thread only.
class ConnectedAppsPaneModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ConnectedAppAccounts &accounts;
        // The counts of the MCP servers and of the active workspace keys.
        MCPServerManaging &mcpServers;
        WorkspaceMCPManaging &workspaceMCP;
        AppState &appState;
        AnalyticsService &analytics;
        NotificationBus &bus;
        ApplicationActivity &activity;
        Clock &clock;
        // The user's wyrles, to name where an account is used.
        std::function<QList<Wyrle>()> wyrles;
        std::function<void(const QUrl &)> openURL;
    };

    enum class Field { accounts, isLoading, errorMessage, counts, wyrles };
    Q_ENUM(Field)

    static inline const QString loadFailedMessage = QStringLiteral("Connected apps couldn't load. Try again later.");

    explicit ConnectedAppsPaneModel(Dependencies dependencies, QObject *parent = nullptr);
    ~ConnectedAppsPaneModel() override;

    // --- State ---------------------------------------------------------------------

    // The last accepted list, in the backend's order.
    const QList<ConnectedApp> &accounts() const { return m_accounts; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // None before the first count load and after a failed one.
    std::optional<int> serverCount() const { return m_serverCount; }
    std::optional<int> keyCount() const { return m_keyCount; }
    QList<Wyrle> wyrles() const;

    // The catalog as the pane lists it, and one app's accounts (any status).
    QList<AppMetadata> orderedApps() const { return quorell::orderedApps(m_accounts); }
    QList<ConnectedApp> accounts(const QString &appId) const;
    // Ids of the app's accounts agents can use.
    QSet<QString> usableAccountIds(const QString &appId) const;
    // The footer shows the Slack line when Slack is listed.
    bool listsSlack() const;
    // "MCP Servers" and "Workspace MCP Keys" values: "" while unknown.
    QString serverCountText() const;
    QString keyCountText() const;

    // --- Intents -------------------------------------------------------------------

    // The pane came on screen: loads the accounts, then the counts; hidden()
    // or the model's end cancels that run.
    void shown();
    void hidden();
    QCoro::Task<void> load(CancellationToken token = {});
    QCoro::Task<void> loadCounts();
    // A count reload in a task of its own, as a closed MCP sheet asks.
    void reloadCounts();
    void dismissError();
    // The store's wyrles changed.
    void wyrlesChanged();

    QCoro::Task<std::optional<ConnectedAppSignInProblem>> startSignIn(AppMetadata app,
        std::optional<QString> expectedAccountId, bool useToken);
    QCoro::Task<bool> disconnect(ConnectedApp account, std::optional<FeatureAttempt> attempt);
    // The two operations bound for the rows: sign-in bound to app.
    ConnectedAppStartSignIn startSignInFor(const AppMetadata &app);
    ConnectedAppDisconnect disconnectAction();

    // The connect control's sign-in of the app's row: one per app, kept
    // across reloads.
    ConnectedAppSignInFlow &rowSignIn(const QString &appId);
    Clock &clock() const { return m_deps.clock; }

    // Loads running now, stale ones included.
    int loadsInFlight() const { return m_loadsInFlight; }

Q_SIGNALS:
    void changed(ConnectedAppsPaneModel::Field field);

private:
    // The browser sign-in's attempt: closed when the list shows a new usable
    // account of its provider, else the list's usable accounts join those it
    // found before.
    void settleSignInAttempt(const std::optional<FeatureAttempt> &seenAtStart);
    void reloadInBackground();

    Dependencies m_deps;
    QList<ConnectedApp> m_accounts;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    std::optional<int> m_serverCount;
    std::optional<int> m_keyCount;
    quint64 m_loadGeneration = 0;
    quint64 m_countsGeneration = 0;
    int m_loadsInFlight = 0;
    TaskHandle m_appearance;
    QHash<QString, ConnectedAppSignInFlow *> m_rowSignIns;
    FieldNotifier<ConnectedAppsPaneModel, Field> m_notifier{*this, &ConnectedAppsPaneModel::changed};
};

} // namespace quorell
