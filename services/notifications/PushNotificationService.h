#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "platform/notifications/NotificationCenter.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/notifications/PresenceReportCoordinator.h"
#include "services/notifications/PushKeyFile.h"
#include "services/notifications/NotificationFollowUps.h"
#include "services/notifications/PushNotificationPresentationPlanner.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class APIClient;
class ApplicationActivity;
class AppState;
class Clock;
class NotificationBus;
class PushMessagingClient;
class RemotePushChannel;
class SignedInAccount;
class UserDefaults;
enum class AnalyticsEntryPoint;

// The app's one push-notification object: the user's permission for
// notifications, setting the notification centre up once it is given, the
// offer to turn notifications on after an agent finished while the user
// was away or looking elsewhere, this device's messaging token and its
// registration with the backend, its presence reports, and the notification
// centre's delegate, which presents arriving notifications and answers their
// buttons and taps. The root makes one. Main thread only.
class PushNotificationService final : public QObject, public NotificationCenterDelegate
{
    Q_OBJECT

public:
    enum class Field {
        isAuthorized,
        authorizationStatus,
        offer,
        linesOnScreen,
        messagingToken,
    };

    // The offer to turn notifications on, made for one agent.
    struct Offer
    {
        QString agentName;

        friend bool operator==(const Offer &, const Offer &) = default;
    };

    struct Dependencies
    {
        // Dates, and the offer's expiry wait.
        Clock &clock;
        // Where the offer line stores the date of its last "Not now".
        UserDefaults &defaults;
        AccessibilityAnnouncer &announcer;
        AnalyticsService &analytics;
        NotificationCenter &notificationCenter;
        // Asked for the device's push token once notifications are allowed.
        RemotePushChannel &remotePush;

        // --- registration and presence
        // Registrations, their removal at sign-out and presence reports go
        // out through it, bound to the account they name.
        APIClient &api;
        // Who is signed in, asked at each call.
        const SignedInAccount &signedIn;
        // This computer's host name and the development slot: the push device id.
        QString hostName;
        std::optional<int> devSlot;

        // --- registration
        // Turns the platform's push token into the messaging token.
        PushMessagingClient &messaging;
        // Where this computer's push key lives.
        PushKeyFile::Location pushKey;

        // --- presence
        std::function<bool()> isSignedIn;
        // Whether the app is the active application.
        std::function<bool()> applicationIsActive;
        // Whether the change feed lets the activity badge poll.
        std::function<bool()> changeFeedIsEligible;
        // The thread shown to the user, as the app state last published it.
        std::function<std::optional<QString>()> presenceThreadId;
        // Where the app state posts each change of the shown thread.
        NotificationBus &notifications;
        // The application becoming active.
        ApplicationActivity &activity;

        // --- delivery and actions
        // Where a notification's thread opens, and the thread on screen.
        AppState &appState;
        NotificationFollowUps followUps;
    };

    // How long an offer lasts while no line shows it and the app is in front.
    static constexpr std::chrono::seconds offerLifetime{60};
    // No new offer within this time after "Not now".
    static constexpr std::chrono::seconds notNowQuietPeriod{604800};

    // "Get a notification when <agent> finishes?": the offer line's text and
    // its announcement.
    static QString offerText(const QString &agentName);
    // The user default holding the date of the last "Not now".
    static QString askNotNowKey();
    // That date; nothing when it is missing or not a date.
    static std::optional<QDateTime> askNotNowDate(const UserDefaults &defaults);

    explicit PushNotificationService(Dependencies dependencies, QObject *parent = nullptr);
    ~PushNotificationService() override;

    // Published: `changed` tells every real change.
    bool isAuthorized() const { return m_isAuthorized; }
    std::optional<NotificationAuthorizationStatus> authorizationStatus() const { return m_authorizationStatus; }
    const std::optional<Offer> &offer() const { return m_offer; }
    int linesOnScreen() const { return m_linesOnScreen; }

    bool turnedOn() const { return m_turnedOn; }
    bool appIsAway() const { return m_appIsAway; }
    qint64 offerGeneration() const { return m_offerGeneration; }
    bool isDeregistering() const { return m_isDeregistering; }
    // Set while a sign-out takes this device off the backend.
    void setDeregistering(bool deregistering) { m_isDeregistering = deregistering; }

    // --- permission

    // Runs the permission flow in a new task; prompt: the user may be asked.
    void registerForPushNotifications(bool prompt);
    // Reads the permission; with it, sets the centre up (and registers for
    // push); asks the user first when prompt is on and nobody asked yet.
    QCoro::Task<void> runPermissionFlow(bool prompt);
    // Reads the permission again; permission given meanwhile in the system
    // settings sets the centre up.
    QCoro::Task<void> refreshAuthorizationStatus();
    // "Turn on": asks for permission, measured as one analytics attempt.
    void turnOnNotifications(AnalyticsEntryPoint entryPoint);

    // --- the app leaving and coming back

    void noteAppLeftForeground();
    void noteAppReturned(const QDateTime &date);
    // Whether something that ended at date ended while the user was away.
    bool finishedWhileAway(const QDateTime &date) const;

    // --- the offer

    // An agent finished: considers an offer for it in a new task.
    void offerNotifications(const QString &agentName);
    // Also the offer lines' setter ("Not now" clears it).
    void setOffer(const std::optional<Offer> &offer);
    // Lets an offer that no line shows, with the app in front, expire after
    // offerLifetime; any other state holds it.
    void restartOfferExpiry();
    // An offer line came on screen / left it.
    void askLineAppeared();
    void askLineDisappeared();

    // The signed-in account changed or signs out: the offer closes, a
    // refused token may be replaced once more and work for the previous
    // account is voided.
    void resetAccountState();

    // --- presence

    // How long one presence report may take.
    static constexpr std::chrono::seconds presenceReportLimit{3};
    // An identical report goes again only this long after it went through.
    static constexpr std::chrono::seconds presenceRepeatInterval{15};
    // The platform every report names.
    static QString presencePlatform();

    // Reports whether this computer is in use, for accountId (none: the
    // signed-in user). A foreground report names the shown thread and goes
    // only while the app is active and the change feed eligible. Returns
    // once no report waits or is on its way; never fails.
    QCoro::Task<void> reportPresence(bool foreground, std::optional<QString> accountId);
    // The same for the signed-in user in a new task, without waiting; nothing
    // when the foreground gate held the report back.
    std::optional<TaskHandle> startPresenceReport(bool foreground);
    // The app left the foreground: shown-thread changes are no longer
    // followed, and a background report goes in a new task.
    void reportBackgroundPresence();
    // Whether the last report asked for was a foreground one.
    bool reportsForegroundPresence() const { return m_reportsForegroundPresence; }
    // No presence report waits or is on its way.
    bool isPresenceIdle() const { return m_presenceCoordinator.isIdle(); }

    // --- registration

    // The last registration the backend accepted.
    struct Registration
    {
        QString userId;
        QString token;
        // The push public key it carried (Base64), if any.
        std::optional<QString> pushPublicKey;

        friend bool operator==(const Registration &, const Registration &) = default;
    };

    // Published.
    const std::optional<QString> &messagingToken() const { return m_messagingToken; }
    const std::optional<Registration> &lastRegistration() const { return m_lastRegistration; }
    // Sign-out forgets it, so the next account registers afresh.
    void clearLastRegistration() { m_lastRegistration.reset(); }
    // The account whose refused token was replaced already.
    const std::optional<QString> &tokenReplacedForAccount() const { return m_tokenReplacedForAccount; }
    // The newest registration and the explicit token fetch.
    const TaskHandle &registrationTask() const { return m_registrationTask; }
    const TaskHandle &tokenFetchTask() const { return m_tokenFetchTask; }

    // This computer's id towards the backend, the same at every call.
    QString pushDeviceId() const;

    // The platform's push token: handed to the messaging layer, whose token
    // is then fetched.
    void receiveAPNsToken(const QByteArray &token);
    // The messaging layer has a new token (none: ignored).
    void receiveMessagingToken(const std::optional<QString> &token);
    // Registers the messaging token for the signed-in account in a new task,
    // unless that registration was accepted already.
    void registerDeviceIfNeeded();
    // Whether a registration of token for userId, begun in generation,
    // still stands for this account session.
    bool isRegistrationCurrent(const QString &token, const QString &userId, qint64 generation) const;
    // Takes this device off the backend for the account, within three
    // seconds; never fails.
    QCoro::Task<void> disablePushDevice(QString accountId);

    // --- delivery and actions

    // What an answer refers to: a turn's approval version, read from a
    // payload value; only a positive integer counts.
    static std::optional<qint64> evidenceVersion(const QVariant &value);
    // Whether the backend marked a request answerable without opening the
    // app: true, "1", "true", "yes" (any case) or a non-zero number.
    static bool notificationActionSafe(const QVariant &value);

    // From now on the centre shows arriving notifications as this service
    // plans and hands it the user's answers.
    void becomeNotificationCenterDelegate();
    NotificationPresentationOptions willPresent(const NotificationContent &content) override;
    void didReceive(const NotificationResponse &response, std::function<void()> completion) override;

    // Starts the plan's follow-up work; the list and the banner at once.
    void applyPresentationPlan(const PushNotificationPresentationPlanner::Plan &plan);
    // Sends the answer to a backend request for accountId; never fails: a
    // failed answer opens the thread instead.
    QCoro::Task<void> answerRequestAction(QString requestId, bool deny, QString actionTokenId,
        std::optional<QString> threadId, std::optional<QString> accountId, std::optional<QString> wyrleId);
    // Answers a turn's approval for accountId; without a version the turn's
    // state says what can still be answered. Never fails: a turn no longer
    // waiting, or a failed answer, opens the thread instead.
    QCoro::Task<void> answerTurnApproval(QString turnId, bool approve, std::optional<qint64> evidenceVersion,
        std::optional<QString> approvalId, std::optional<QString> threadId, std::optional<QString> wyrleId,
        std::optional<QString> accountId, AnalyticsEntryPoint entryPoint);
    // After an answer: while accountId is still signed in, the thread's
    // notifications go; the activity badge is refreshed in every case.
    QCoro::Task<void> finishNotificationAction(std::optional<QString> threadId, std::optional<QString> accountId);
    // Loads the thread and opens it, unless a newer navigation or another
    // account came first. The ticket is taken before anything is awaited.
    QCoro::Task<void> openNotificationThread(QString threadId, std::optional<QString> wyrleId,
        AnalyticsEntryPoint entryPoint);
    // While accountId is signed in, withdraws the thread's delivered
    // notifications.
    void clearDeliveredNotifications(const QString &threadId, const QString &accountId);

Q_SIGNALS:
    void changed(quorell::PushNotificationService::Field field);

private:
    QCoro::Task<void> considerOffer(QString agentName, qint64 generation, CancellationToken token);
    QCoro::Task<void> expireOffer(QString agentName, CancellationToken token);
    QCoro::Task<void> finishTurnOnAttempt(FeatureAttempt attempt, TaskHandle permission, CancellationToken token);
    void setAuthorizationStatus(NotificationAuthorizationStatus status);
    void authorizationStatusDidChange();
    void setAuthorized(bool authorized);
    void closeOfferForDecision();
    void permissionGranted();

    // --- presence
    void observePresenceTriggers();
    bool foregroundPresenceAllowed() const;
    bool mayDispatchPresence(const PresenceReportState &state) const;
    PresenceReportState presenceState(bool foreground, std::optional<QString> accountId) const;
    QCoro::Task<void> sendPresence(PresenceReportState state);
    QCoro::Task<void> postPresence(PresenceReportState state, CancellationToken token);
    // --- registration
    QCoro::Task<void> fetchMessagingTokenExplicitly();
    QCoro::Task<void> performDeviceRegistration(TaskHandle previous, QString token, QString userId, qint64 generation,
        std::optional<QString> publicKey, CancellationToken cancel);
    QCoro::Task<void> replaceRefusedToken(QString token, QString userId, qint64 generation);
    QCoro::Task<void> unregisterDeviceTokens(QString accountId, TaskHandle registration, CancellationToken cancel);
    void setMessagingToken(const QString &token);
    // --- delivery and actions
    struct TurnApprovalAnswer;
    // The answer the turn's pending approval still takes; none once the
    // turn ended or waits for another approval.
    QCoro::Task<std::optional<TurnApprovalAnswer>> answerableApproval(QString turnId, bool approve,
        std::optional<QString> approvalId, std::optional<QString> accountId);
    // Withdraws the thread's delivered notifications; with an account, only
    // while it is still the signed-in one once the centre answered.
    void withdrawDeliveredNotifications(const QString &threadId, const std::optional<QString> &accountId);
    // The previous account's notifications must not stay answerable.
    void withdrawAllDeliveredNotifications();
    bool isSignedIn(const std::optional<QString> &accountId) const;

    // --- taps
    // A plain tap: a task reminder's task, or the thread, refreshed as its
    // type needs; every task it starts runs on after the completion.
    void routeTap(const NotificationContent &content);
    bool openTaskReminder(const QVariantMap &payload);
    QCoro::Task<void> openTappedThread(QString type, QString threadId, std::optional<QString> wyrleId);

    Dependencies m_deps;

    bool m_isAuthorized = false;
    std::optional<NotificationAuthorizationStatus> m_authorizationStatus;
    std::optional<Offer> m_offer;
    int m_linesOnScreen = 0;
    bool m_appIsAway = false;
    std::optional<QDateTime> m_leftAt;
    std::optional<QDateTime> m_returnedAt;
    std::optional<Offer> m_announcedOffer;
    bool m_turnedOn = false;
    qint64 m_offerGeneration = 0;
    bool m_isDeregistering = false;
    FieldNotifier<PushNotificationService, Field> m_notifier{*this, &PushNotificationService::changed};

    // --- delivery and actions
    bool m_isCenterDelegate = false;

    TaskHandle m_offerExpiryTask;
    TaskHandle m_offerTask;
    TaskHandle m_permissionTask;
    TaskHandle m_statusRefreshTask;

    // --- registration
    std::optional<QString> m_messagingToken;
    std::optional<Registration> m_lastRegistration;
    std::optional<QString> m_tokenReplacedForAccount;
    TaskHandle m_registrationTask;
    TaskHandle m_tokenFetchTask;
    // --- presence
    bool m_reportsForegroundPresence = false;
    PresenceReportCoordinator m_presenceCoordinator;

    // Last: its tasks end before the state they use.
    TaskGroup m_tasks;
};

} // namespace quorell
