#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Role.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/auth/AuthService.h"
#include "viewmodels/agents/AgentDraft.h"
#include "viewmodels/agents/AgentFormMode.h"
#include "viewmodels/common/ActionPhase.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AgentModelChoices;
class AnalyticsService;
class Clock;
class RoleService;
struct AgentFormSentValues;
struct ModelMetadata;
struct ProviderAccount;

// The state of the agent form and what its controls ask of it: the load when
// shown, the catalogue reads, the account choices, the save and the delete.
// Held by shared pointer: a save, a delete and a new connection's turn-on go
// on after the form closed. Main thread only.
class AgentFormModel final : public QObject, public std::enable_shared_from_this<AgentFormModel>
{
    Q_OBJECT

public:
    struct Dependencies
    {
        RoleService &roles;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        // flashActionPhase's pause.
        Clock &clock;
        // The id of the user's default wyrle; none when there is none.
        std::function<std::optional<QString>()> defaultWyrleId;
        // The agents the workspace holds for a wyrle; none when it holds no list.
        std::function<std::optional<QList<Role>>(const QString &wyrleId)> cachedRoles;
    };

    enum class Field {
        draft,
        loading,
        loadFailed,
        loaded,
        savePhase,
        deletePhase,
        actionError,
        wyrleId,
        savedAccountId,
        savedName,
        turningOn,
        showAddAccount,
        confirmDelete,
    };

    static std::shared_ptr<AgentFormModel> make(AgentFormMode mode, std::shared_ptr<AgentModelChoices> choices,
        Dependencies dependencies);
    ~AgentFormModel() override;

    const AgentFormMode &mode() const { return m_mode; }
    AgentModelChoices &choices() const { return *m_choices; }
    const AgentDraft &draft() const { return m_draft; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool loaded() const { return m_loaded; }
    ActionPhase savePhase() const { return m_savePhase; }
    ActionPhase deletePhase() const { return m_deletePhase; }
    const std::optional<QString> &actionError() const { return m_actionError; }
    const std::optional<QString> &wyrleId() const { return m_wyrleId; }
    const std::optional<QString> &savedAccountId() const { return m_savedAccountId; }
    const QString &savedName() const { return m_savedName; }
    bool turningOn() const { return m_turningOn; }
    bool showAddAccount() const { return m_showAddAccount; }
    bool confirmDelete() const { return m_confirmDelete; }
    qint64 loadGeneration() const { return m_loadGeneration; }

    // What the chrome and the sections read.
    QString title() const;
    bool hasModelChoice() const;
    bool showsTemperature() const;
    bool showsMaxTokens() const;
    bool showsMaxSteps() const;
    bool canSave() const;
    // "Couldn't load this agent" / "Couldn't load your accounts".
    QString loadFailureTitle() const;
    // "Delete <name>?" and the line under it.
    QString deleteConfirmationTitle() const;
    QString deleteConfirmationMessage() const;
    QString turnOnFailureMessage(const std::optional<QString> &accountId) const;
    // The signed-in session now, as the choices see it.
    std::optional<AuthService::SessionIdentity> currentSession() const;

    // The form was shown: loads unless a load filled it already, and starts
    // the background catalogue reads. Hidden: both stop.
    void shown();
    void hidden();
    // The failure view's Try Again.
    void retryLoad();

    // An edit of the sections; the account moves only through chooseAccount.
    void setDraft(const AgentDraft &draft);
    // The runs-on row: its menu opens (with the session captured when the
    // sections were built; the menu rebuilds once it ends), an entry is
    // chosen, Turn On, a new connection.
    QCoro::Task<void> menuOpened(std::optional<AuthService::SessionIdentity> session);
    // The same for a row that may outlive the form: nothing once it has gone.
    static QCoro::Task<void> menuOpenedWhileAlive(QPointer<AgentFormModel> form,
        std::optional<AuthService::SessionIdentity> session);
    void chooseAccount(const ProviderAccount &account, std::optional<QString> modelId);
    void turnOnChosenAccount();
    void addAccount();
    void addAccountClosed();
    // The add-connection sheet created a connection.
    void accountAdded(const QString &accountId);

    void save();
    // The delete button opens the attempt and the confirmation; its Delete
    // commits and deletes; however it closes, the attempt is let go.
    void requestDelete();
    void confirmDeletion();
    void deleteConfirmationClosed();

    // The model step of the load and the catalogue refreshes.
    static void reconcileModel(const QList<ModelMetadata> &models, bool reset,
        const std::optional<QString> &preferredModelId, AgentDraft &draft);
    // The integer rule of the typed numbers: an optional sign, digits 0-9,
    // a signed 64-bit value.
    static std::optional<qint64> parseTypedInteger(const QString &text);

    // The work under way, for tests that wait for it to end.
    QList<TaskHandle> runningTasks() const;

Q_SIGNALS:
    void changed(AgentFormModel::Field field);
    // A save or delete succeeded: the view calls onFinished, then dismisses.
    void finished();

private:
    // The identity of the background catalogue reads.
    struct OtherModelReads
    {
        QStringList accounts;
        std::optional<QString> selected;
        friend bool operator==(const OtherModelReads &, const OtherModelReads &) = default;
    };

    AgentFormModel(AgentFormMode mode, std::shared_ptr<AgentModelChoices> choices, Dependencies dependencies);

    // The providers whose agents always run a model of their connection.
    static bool pinsModel(const QString &provider);
    std::optional<QString> recommendedModel(const QString &accountId) const;
    // Every change of the draft goes through here: a new account counts as a choice.
    void assignDraft(const AgentDraft &draft);
    void startLoad();
    QCoro::Task<void> load(CancellationToken token);
    QCoro::Task<void> loadAdded(QString wyrleId, std::function<bool()> stillCurrent, CancellationToken token);
    QCoro::Task<bool> loadEdited(QString roleId, AuthService::SessionIdentity session,
        std::function<bool()> stillCurrent, CancellationToken token);
    QCoro::Task<void> reconcileChosenModels(bool reset, std::function<bool()> stillCurrent, CancellationToken token);
    QCoro::Task<std::optional<QString>> defaultAgentAccountId(CancellationToken token);
    // Restarts the background reads when their identity changed.
    void followOtherModelReads();
    bool isCurrentRead(qint64 generation, const std::optional<QString> &accountId) const;
    QCoro::Task<void> readOtherModels(std::optional<QString> selected, qint64 generation, bool onlyMissing,
        CancellationToken token);
    QCoro::Task<void> refreshChosenModels(QString accountId, qint64 generation, CancellationToken token);
    QCoro::Task<void> turnOnChosen();
    // Plain steps of the coroutines, kept out of them: GCC 12 destroys some
    // temporaries made inside a coroutine twice.
    void takeDefaultAccount(const ProviderAccount &account);
    void takeNextTint(const QList<Role> &roles);
    void announceTurnedOn(const QString &accountId);
    void logSaved();
    void logDeleted();
    AgentFormSentValues sentValues(const AgentDraft &draft) const;
    QString saveFailureMessage() const;
    QCoro::Task<void> selectAddedAccount(QString accountId);
    QCoro::Task<void> runSave();
    QCoro::Task<void> deleteAgent(std::optional<FeatureAttempt> attempt);
    void setDeleteAttempt(std::optional<FeatureAttempt> attempt);
    Binding<ActionPhase> phaseBinding(ActionPhase AgentFormModel::*phase, Field field);

    FieldNotifier<AgentFormModel, Field> m_notifier{*this, &AgentFormModel::changed};
    const AgentFormMode m_mode;
    const std::shared_ptr<AgentModelChoices> m_choices;
    Dependencies m_deps;
    ReplacedAttemptCanceller m_deleteCanceller;

    AgentDraft m_draft;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_loaded = false;
    qint64 m_loadGeneration = 0;
    ActionPhase m_savePhase = ActionPhase::idle;
    ActionPhase m_deletePhase = ActionPhase::idle;
    std::optional<QString> m_actionError;
    std::optional<QString> m_wyrleId;
    std::optional<QString> m_savedAccountId;
    QString m_savedName;
    bool m_turningOn = false;
    bool m_showAddAccount = false;
    bool m_confirmDelete = false;
    qint64 m_accountChoices = 0;
    std::optional<QString> m_newestAddedAccountId;
    std::optional<FeatureAttempt> m_deleteAttempt;

    bool m_shown = false;
    TaskHandle m_load;
    TaskHandle m_otherReads;
    std::optional<OtherModelReads> m_otherReadsKey;
    // Saves, deletes, turn-ons and choices' refreshes: not tied to the form's showing.
    QList<TaskHandle> m_work;
};

} // namespace quorell
