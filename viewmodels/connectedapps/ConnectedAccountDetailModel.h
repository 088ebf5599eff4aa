#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "models/connectedapps/AppMetadata.h"
#include "models/connectedapps/ConnectedApp.h"
#include "models/slack/SlackAnswers.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class Clock;
class ConnectedAppAccounts;
class ConnectedAppSignInFlow;
class SlackAnswersStore;
struct ConnectedAppSignInProblem;

// Behind the page of one connected-app account: signing in again, the Slack
// task-reminders switch (shown at once, reverted when the save fails), and
// the disconnect with its confirmation and analytics attempt. Sign-ins and
// disconnects go through the two actions its accounts page hands in; the
// switch is the only call it makes itself. Main thread only.
class ConnectedAccountDetailModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ConnectedAppAccounts &accounts;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        Clock &clock;
        // The wyrles answering Slack questions; only Slack's page reads it.
        OptionalRef<SlackAnswersStore> slackAnswers;
    };
    struct Inputs
    {
        AppMetadata app{};
        ConnectedApp account{};
        QList<Wyrle> wyrles{};
        // Signs in again as this account (a token for a token account).
        std::function<QCoro::Task<std::optional<ConnectedAppSignInProblem>>()> startSignIn;
        // Disconnects this account and finishes the attempt; whether it went.
        std::function<QCoro::Task<bool>(std::optional<FeatureAttempt>)> onDisconnect;
        // Closes the page after a disconnect.
        std::function<void()> dismiss;
    };

    enum class Field { confirmation, disconnectPhase, taskReminders, answeringWyrles };
    Q_ENUM(Field)

    static inline const QString taskRemindersFailedText = QStringLiteral("Couldn't change task reminders. Try again.");

    ConnectedAccountDetailModel(Inputs inputs, Dependencies dependencies, QObject *parent = nullptr);
    // Reports a disconnect attempt still held as cancelled.
    ~ConnectedAccountDetailModel() override;

    const AppMetadata &app() const { return m_inputs.app; }
    const ConnectedApp &account() const { return m_inputs.account; }
    bool isSlack() const { return m_inputs.app.id == QLatin1String("slack"); }
    // The navigation title, and the names of the wyrles that use the
    // account, in its order (unknown ids left out).
    QString title() const { return m_inputs.account.accountLabel(); }
    QStringList usedInNames() const;
    QString confirmationMessage() const;

    // The wyrles that answer in this Slack workspace, as last loaded; none
    // while they load, after a failed load or without the answers store.
    std::optional<QList<SlackAnsweringWyrle>> answeringWyrles() const;
    bool answeringLoadFailed() const;
    ConnectedAppSignInFlow &signIn() const { return *m_signIn; }
    bool showsDisconnectConfirmation() const { return m_disconnectAttempt.has_value(); }
    ActionPhase disconnectPhase() const { return m_disconnectPhase; }
    bool taskReminders() const { return m_taskReminders.value_or(m_inputs.account.taskReminders); }
    bool taskRemindersEnabled() const { return m_inputs.account.isConnected() && !m_savingTaskReminders; }
    bool taskRemindersFailed() const { return m_taskRemindersFailed; }

    // --- Intents -------------------------------------------------------------------

    void signInAgain();
    // Opens the attempt and asks for the confirmation.
    void tapDisconnect();
    void confirmDisconnect();
    // However the confirmation closed: an attempt not confirmed is cancelled.
    void confirmationClosed();
    // The page went: a held attempt is cancelled.
    void hidden();
    void setTaskReminders(bool on);
    QCoro::Task<void> saveTaskReminders(bool on);
    // The Answers from Slack section came on screen.
    void loadAnsweringWyrles();
    QCoro::Task<void> disconnect(std::optional<FeatureAttempt> attempt);

Q_SIGNALS:
    void changed(ConnectedAccountDetailModel::Field field);

private:
    void cancelHeldAttempt();
    void setDisconnectPhase(ActionPhase phase);

    Inputs m_inputs;
    Dependencies m_deps;
    ConnectedAppSignInFlow *m_signIn;
    std::optional<FeatureAttempt> m_disconnectAttempt;
    ActionPhase m_disconnectPhase = ActionPhase::idle;
    std::optional<bool> m_taskReminders;
    bool m_taskRemindersFailed = false;
    bool m_savingTaskReminders = false;
    CancellationSource m_lifetime;
    FieldNotifier<ConnectedAccountDetailModel, Field> m_notifier{*this, &ConnectedAccountDetailModel::changed};
};

} // namespace quorell
