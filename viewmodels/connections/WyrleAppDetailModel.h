#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/connectedapps/AppMetadata.h"
#include "models/memory/SavedDocument.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/common/ActionPhase.h"
#include "viewmodels/connectedapps/ConnectedAppSignIn.h"
#include "viewmodels/connections/WyrleAppSignInStarter.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AnalyticsService;
class Clock;
class NotificationBus;
class SavedDocuments;
class SlackAnswersStore;
class WyrleConnectedAppsModel;

// The pages the detail page pushes for its sections.
enum class WyrleAppChooser : int {
    repositories,
    teams,
    channels,
    replyChannels,
    summaryChannels,
    pages,
    taskDatabases,
};

// Behind one connected app's page in one wyrle: the change runner every
// binding change goes through (a change not saved raises the page's alert),
// the account and access choices, what each chooser's answer saves, the
// documents saved from the app, the Drive pick and Stop Using. It shares
// the connections page's model; its tasks hold that model, so a change
// started on the page still ends after the page closed. Main thread only.
class WyrleAppDetailModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        std::shared_ptr<WyrleConnectedAppsModel> apps;
        SavedDocuments &documents;
        AnalyticsService &analytics;
        // The run's one store of Slack answer settings.
        SlackAnswersStore &slackAnswers;
        NotificationBus &notifications;
        Clock &clock;
        // The user of the content the model is made in, which goes with its
        // account.
        QString accountId;
        WyrleAppSignInStarter startSignIn;
    };

    enum class Field { changeFailed, signInProblem, stopPhase, savedDocuments, drivePick };
    Q_ENUM(Field)

    // A binding change: the model's operation, reporting whether it was saved.
    using Change = std::function<QCoro::Task<bool>(WyrleConnectedAppsModel &apps)>;

    WyrleAppDetailModel(Wyrle wyrle, AppMetadata app, Dependencies dependencies, QObject *parent = nullptr);
    ~WyrleAppDetailModel() override;

    // --- State -------------------------------------------------------------------

    const Wyrle &wyrle() const { return m_wyrle; }
    const AppMetadata &app() const { return m_app; }
    WyrleConnectedAppsModel &apps() const { return *m_deps.apps; }
    const std::shared_ptr<WyrleConnectedAppsModel> &sharedApps() const { return m_deps.apps; }
    std::optional<WyrleAppBinding> binding() const;
    // The page's "That couldn't be changed" alert shows while it is true.
    bool changeFailed() const { return m_changeFailed; }
    const std::optional<ConnectedAppSignInProblem> &signInProblem() const { return m_signInProblem; }
    Binding<std::optional<ConnectedAppSignInProblem>> signInProblemBinding();
    ActionPhase stopPhase() const { return m_stopPhase; }
    // The analytics attempt of the Stop Using on screen, from the button
    // press until its confirmation closes.
    const std::optional<FeatureAttempt> &stopAttempt() const { return m_stopAttempt; }
    // This app's documents saved to the wyrle's memory; none until a load
    // went through.
    const std::optional<QList<SavedDocument>> &savedDocuments() const { return m_savedDocuments; }
    // What the chooser's page is built for: another value while it shows
    // builds it anew (the account, and for Slack the chosen channels too).
    QString chooserIdentity(WyrleAppChooser chooser) const;
    // The Google account whose Drive files are being picked.
    const std::optional<QString> &drivePickAccount() const { return m_drivePickAccount; }

    // --- Intents -----------------------------------------------------------------

    // The runner: starts the change; its outcome sets changeFailed, cleared
    // by a change that was saved. A change the model took but could not
    // reload afterwards was saved: the page's next load shows it.
    void change(Change change);
    // Figma's own saves report their failures here.
    void failChange();
    void dismissChangeAlert();

    void chooseAccount(const QString &accountId);
    void chooseAccessMode(WyrleAppAccessMode mode);
    // The Account menu's sign-in items: any account.
    void signIn(bool useToken);
    // Figma's "use a token" for the bound account.
    void signInWithTokenForBoundAccount();
    // Notion's "Sign In Again" for the bound account, through the browser.
    void signInAgainToBoundAccount();

    // What the choosers answer. Repositories: none means every repository.
    void saveRepositories(std::optional<QStringList> repositories);
    void saveTeams(QString expectedAccountId, QList<WyrleAppResources::LinearTeam> teams);
    // chooser is one of the three Slack channel lists.
    void saveChannels(WyrleAppChooser chooser, QString expectedAccountId,
        QList<WyrleAppResources::SlackChannel> channels);
    void setDirectMessages(bool on);
    // None means every shared page.
    void savePages(QString expectedAccountId, std::optional<QList<WyrleAppResources::NotionPage>> pages);
    void saveTaskDatabases(QString expectedAccountId, QList<WyrleAppResources::NotionTaskDatabase> databases);

    // Reloads the wyrle's apps, for a chooser whose list failed to load; it
    // holds the apps model, not this page.
    std::function<QCoro::Task<void>()> appsReloader() const;

    // The page is shown: loads the saved documents.
    void shown();
    void loadSavedDocuments();
    // What the saved documents section removed.
    void savedDocumentRemoved(const SavedDocument &document);

    void chooseFiles(QString accountId);
    void filesPicked(const QString &accountId);
    void drivePickCancelled();
    // The model published: drops the Drive pick when the binding's account
    // changed or the binding went.
    void bindingMaybeChanged();

    // Stop Using: the button opens the attempt, the confirmation's answer
    // closes or commits it.
    void requestStop();
    void cancelStop();
    void confirmStop();
    // The page went away: an attempt still held is cancelled.
    void closed();

    // Work started by the intents and not ended yet; what a test awaits.
    int runningTasks() const { return m_tasks.runningCount(); }
    QCoro::Task<void> tasksFinished() const { return m_tasks.allFinished(); }

Q_SIGNALS:
    void changed(WyrleAppDetailModel::Field field);
    // The app stopped being used in the wyrle: the page closes.
    void dismissRequested();

private:
    QCoro::Task<void> runChange(Change change);
    void signInToBoundAccount(bool useToken);
    QCoro::Task<void> loadSavedDocumentsTask(CancellationToken token);
    QCoro::Task<void> stop(std::optional<FeatureAttempt> attempt);
    void replaceStopAttempt(std::optional<FeatureAttempt> attempt);
    void setChangeFailed(bool failed);
    void setStopPhase(ActionPhase phase);

    Wyrle m_wyrle;
    AppMetadata m_app;
    Dependencies m_deps;
    bool m_changeFailed = false;
    std::optional<ConnectedAppSignInProblem> m_signInProblem;
    ActionPhase m_stopPhase = ActionPhase::idle;
    std::optional<FeatureAttempt> m_stopAttempt;
    std::optional<QList<SavedDocument>> m_savedDocuments;
    quint64 m_savedDocumentsGeneration = 0;
    std::optional<QString> m_drivePickAccount;
    // The binding's account as last seen; none without a binding.
    std::optional<QString> m_boundAccount;
    TaskGroup m_tasks;
    FieldNotifier<WyrleAppDetailModel, Field> m_notifier{*this, &WyrleAppDetailModel::changed};
};

} // namespace quorell
