#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/connectedapps/AppMetadata.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ClaudeTools.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/common/ActionPhase.h"
#include "viewmodels/connectedapps/ConnectedAppsActions.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace quorell {

class AnalyticsService;
class AppState;
class ApplicationActivity;
class Clock;
class ConnectedAppAccounts;
class ConnectedAppSignInFlow;
class NotificationBus;
class WorkspaceMCPManaging;
class WyrleMCPServerUse;

// Behind one wyrle's Connections page: the wyrle's connected-apps model,
// which it owns and hands to the rows and the app detail, the counts of
// turned-on MCP servers and active keys and the Claude tools of each Claude
// agent connection that is on (each load under its own generation, so only
// the newest applies), the AI connections switched on and off, the key to
// replace, and the connected-app sign-ins started from the rows, finished
// when the person comes back with the app connected. Reloads on the
// notifications that concern this wyrle and when the application becomes
// active. Main thread only.
class WyrleConnectionsPageModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ConnectedAppAccounts &accounts;
        // The counts of the MCP servers the wyrle uses and of its active keys.
        WyrleMCPServerUse &wyrleServers;
        WorkspaceMCPManaging &workspaceMCP;
        AppState &appState;
        AnalyticsService &analytics;
        NotificationBus &notifications;
        // Tells when the person came back to the application.
        ApplicationActivity &activity;
        Clock &clock;
        // The signed-in person's AI connections, in full.
        std::function<QCoro::Task<QList<ProviderAccount>>(CancellationToken)> listProviderAccounts;
        // What the Claude helper of an AI connection may do in the wyrle.
        std::function<QCoro::Task<ClaudeToolsAllowance>(QString wyrleId, QString accountId, CancellationToken)>
            claudeTools;
        std::function<void(const QUrl &)> openURL;
    };

    enum class Field { counts, claudeTools, errorMessage, signedInApp, replacingKeyOf, choosePhases };
    Q_ENUM(Field)

    static inline const QString changeFailedMessage = QStringLiteral("That couldn't be changed. Try again later.");
    static inline const QString openFailedMessage = QStringLiteral("That couldn't be opened. Try again later.");

    // The connected-apps model is made once, here, and lives while the page
    // or a change it started still needs it.
    WyrleConnectionsPageModel(Wyrle wyrle, std::shared_ptr<WyrleConnectedAppsModel> apps, Dependencies dependencies,
        QObject *parent = nullptr);
    ~WyrleConnectionsPageModel() override;

    // --- State ---------------------------------------------------------------------

    const Wyrle &wyrle() const { return m_wyrle; }
    WyrleConnectedAppsModel &apps() const { return *m_apps; }
    const std::shared_ptr<WyrleConnectedAppsModel> &sharedApps() const { return m_apps; }

    // None until loaded and after a failed load.
    std::optional<int> serversOn() const { return m_serversOn; }
    std::optional<int> keyCount() const { return m_keyCount; }
    QString serversText() const;
    QString keysText() const;
    const QHash<QString, ClaudeToolsAllowance> &claudeTools() const { return m_claudeTools; }
    std::optional<ClaudeToolsAllowance> claudeToolsOf(const QString &accountId) const;
    // The Claude agent connections that are on, in list order.
    QStringList claudeAccountIds() const;
    QList<AppMetadata> orderedApps() const;

    // Footers: none while their list has not loaded.
    std::optional<QString> aiConnectionsFooter() const;
    std::optional<QString> appsFooter() const;
    QString mcpFooter() const;

    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The app whose sign-in just completed: its detail is presented.
    const std::optional<AppMetadata> &signedInApp() const { return m_signedInApp; }
    // The AI connection whose key is being replaced.
    const std::optional<ProviderAccount> &replacingKeyOf() const { return m_replacingKeyOf; }
    // The Choose menu's phase of an app row.
    ActionPhase choosePhase(const QString &appId) const { return m_choosePhases.value(appId, ActionPhase::idle); }
    // The connect control's sign-in of an app row, kept across reloads.
    ConnectedAppSignInFlow &rowSignIn(const QString &appId);

    // --- Intents -------------------------------------------------------------------

    // The page came on screen: reloads apps then counts, the AI connections,
    // and the Claude tools whenever the Claude connections change; hidden()
    // ends those three.
    void shown();
    void hidden();

    QCoro::Task<void> refreshApps();
    QCoro::Task<void> loadCounts();
    QCoro::Task<void> loadClaudeTools(CancellationToken token = {});
    QCoro::Task<void> setAIConnection(QString accountId, bool on);
    QCoro::Task<void> openKeyReplacement(WyrleProviderAccount account);

    // What the buttons and sheets start, each in a task of its own.
    void retryAIConnections();
    void retryApps();
    void reloadCounts();
    void reloadAIConnections();
    void turnAIConnection(const QString &accountId, bool on);
    void replaceKey(const WyrleProviderAccount &account);
    // A connection made in the add sheet is turned on here at once.
    void aiConnectionCreated(const QString &accountId);
    void dismissError();
    void dismissSignedInApp();
    void dismissKeyReplacement();

    // The sign-in of app for this wyrle that the rows and the detail page run.
    ConnectedAppStartSignIn startSignInFor(const AppMetadata &app);
    // Records the sign-in in the app state, to finish it on coming back.
    void signInStarted(const AppMetadata &app);
    // A row's connect: the row's flow runs it; a start that did not fail
    // records the sign-in.
    void connectApp(const AppMetadata &app, std::optional<QString> expectedAccountId, bool useToken);
    // A row's Choose: binds the account, its phase flashed for two seconds.
    void chooseAccount(const AppMetadata &app, const QString &accountId);

    // Every task the page or its rows started that has not ended yet.
    int tasksRunning() const { return m_tasksRunning; }

Q_SIGNALS:
    void changed(WyrleConnectionsPageModel::Field field);

private:
    QSet<QString> usableAccountIds(const QString &appId) const;
    void startTask(std::function<QCoro::Task<void>()> work);
    void claudeAccountsMayHaveChanged();
    void setChoosePhase(const QString &appId, ActionPhase phase);
    bool namesThisWyrle(const std::optional<QString> &wyrleId) const;

    Wyrle m_wyrle;
    std::shared_ptr<WyrleConnectedAppsModel> m_apps;
    Dependencies m_deps;
    std::optional<int> m_serversOn;
    std::optional<int> m_keyCount;
    quint64 m_countsGeneration = 0;
    QHash<QString, ClaudeToolsAllowance> m_claudeTools;
    quint64 m_claudeToolsGeneration = 0;
    std::optional<QString> m_errorMessage;
    std::optional<AppMetadata> m_signedInApp;
    std::optional<ProviderAccount> m_replacingKeyOf;
    QHash<QString, ActionPhase> m_choosePhases;
    QHash<QString, ConnectedAppSignInFlow *> m_rowSignIns;
    bool m_shown = false;
    std::optional<QStringList> m_claudeToolsKey;
    TaskHandle m_appsAppearance;
    TaskHandle m_accountsAppearance;
    TaskHandle m_claudeToolsAppearance;
    CancellationSource m_lifetime;
    int m_tasksRunning = 0;
    FieldNotifier<WyrleConnectionsPageModel, Field> m_notifier{*this, &WyrleConnectionsPageModel::changed};
};

} // namespace quorell
