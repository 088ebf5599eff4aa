#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/User.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/auth/AuthFlowManaging.h"
#include "services/auth/FederatedProvider.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorell {

class APIClient;
class AnalyticsService;
class AppAuthError;
class Clock;
class CurrentAccount;
class IdentityClient;
class IdentityStateListenerHandle;
class LiveActivityService;
class SessionCollaborators;
class SignedInAccount;
struct IdentityCredential;
struct IdentityUser;

// The one object that knows who is signed in. It turns the identity client's
// sign-in state into the app's session: the adopted uid (firebaseSessionID),
// whether the app counts as signed in, the backend's record of the person,
// and a generation that moves on at every session change so that slow work
// can tell its session ended. Only its state listener adopts or drops a
// session; the operations a user starts ask the identity client and let the
// listener follow. Main thread only; the composition root makes the one of
// the process.
class AuthService final : public QObject, public AuthFlowManaging
{
    Q_OBJECT

public:
    enum class Field {
        currentUser,
        isAuthenticated,
        firebaseSessionID,
        isLoading,
        isRestoringSession,
        error,
    };

    struct Dependencies
    {
        IdentityClient &identity;
        // Fed with the backend id and the generation as the session changes.
        SignedInAccount &signedIn;
        // Sends as whoever the identity client has signed in.
        APIClient &api;
        AnalyticsService &analytics;
        LiveActivityService &liveActivities;
        CurrentAccount &currentAccount;
        SessionCollaborators &collaborators;
        Clock &clock;
        // A provider's credential from its browser sign-in, with its scopes.
        std::function<QCoro::Task<IdentityCredential>(FederatedProvider)> oauthCredential;
    };

    // Who was signed in when an asynchronous load began; compare with a fresh
    // one afterwards to drop the result of a session that ended.
    struct SessionIdentity
    {
        QString firebaseUserID{};
        qint64 sessionGeneration = 0;
        friend bool operator==(const SessionIdentity &, const SessionIdentity &) = default;
    };

    // The analytics outcome of a failed sign-in and its category.
    using AttemptOutcome = std::pair<AuthAttemptOutcome, std::optional<AnalyticsFailureCategory>>;

    // Registers the state listener; the identity client reports its restored
    // state through it.
    explicit AuthService(Dependencies dependencies, QObject *parent = nullptr);
    // Removes the listener and cancels the service's tasks.
    ~AuthService() override;

    const std::optional<User> &currentUser() const { return m_currentUser; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<QString> &firebaseSessionID() const { return m_firebaseSessionID; }
    bool isLoading() const { return m_isLoading; }
    // Until the first session decision since launch.
    bool isRestoringSession() const { return m_isRestoringSession; }
    // The last sign-in (or profile load) error to show; null when none.
    std::exception_ptr error() const { return m_error; }
    qint64 authSessionGeneration() const;

    // Both absent unless the identity client's current user is the adopted one.
    std::optional<SessionIdentity> currentSessionIdentity() const;
    std::optional<quint64> currentClaudeSessionStamp() const;

    // The bearer token of requests: the current user's ID token, absent when
    // nobody (or, with expectedUid, somebody else) is signed in before or
    // after the token was fetched, or when it cannot be had.
    static QCoro::Task<std::optional<QString>> idToken(IdentityClient &identity, std::optional<QString> expectedUid);
    // The same for a token the backend refused: one renewed in its place.
    static QCoro::Task<std::optional<QString>> renewedIdToken(IdentityClient &identity, QString expectedUid,
        QString refused);

    // Whether work that captured generation for firebaseUserID may still publish.
    bool isSessionCurrent(qint64 generation, const QString &firebaseUserID) const;

    // Sign-in attempts: they fail with AppAuthError (also published in
    // error); the state listener adopts the signed-in user.
    QCoro::Task<void> signIn(QString email, QString password) override;
    QCoro::Task<void> signUp(QString email, QString password, std::optional<QString> displayName) override;
    QCoro::Task<void> signInWithGoogle() override;
    QCoro::Task<void> signInWithGitHub() override;
    // Fails with AppAuthError.
    QCoro::Task<void> sendPasswordReset(QString email) override;
    // Fails only with the identity client's own sign-out error; stops
    // quietly when the session changed during its waits.
    QCoro::Task<void> signOut();
    // Fails with the API client's error when the backend refuses.
    QCoro::Task<void> deleteAccount();

    // The backend's record of the person, from "/auth/me" when the bootstrap
    // did not deliver it; never throws. The token ends its requests and cuts
    // its retry waits short.
    QCoro::Task<void> loadCurrentUser(CancellationToken token = {});
    // Takes the record the bootstrap loaded for uid; gives it with its name
    // filled and writes a filled name back.
    User adoptUser(const User &user, const QString &uid);
    // user with a blank name replaced by the identity service's display name.
    User userWithDisplayNameFallback(const User &user) const;
    // Records onboarding as complete locally and with save (by default
    // "PUT" "/auth/me"); true when the server's record was adopted. Never throws.
    QCoro::Task<bool> completeOnboarding(std::function<QCoro::Task<User>(UserSettings)> save = {});

    // The record a profile save got back, for everyone who shows the person;
    // dropped unless it is the current user's.
    void publishSavedProfile(const User &user);

    // Any sign-in error as the sign-in screens show it.
    static AppAuthError authError(const std::exception_ptr &error);
    // How a failed sign-in counts in analytics; wasIdle: no other sign-in was
    // committing when it started.
    static AttemptOutcome authAttemptOutcome(const std::exception_ptr &error, bool wasIdle);

Q_SIGNALS:
    // At once, once per real change (an error at every write).
    void changed(quorell::AuthService::Field field);

private:
    struct SignInSteps;

    void setCurrentUser(std::optional<User> user);
    void setAuthenticated(bool authenticated);
    void setFirebaseSessionID(std::optional<QString> uid);
    void setLoading(bool loading);
    void setRestoringSession(bool restoring);
    void setError(std::exception_ptr error);
    // Whether uid is the identity client's current uid; both absent count as equal.
    bool isCurrentUid(const std::optional<QString> &uid) const;
    // Hands the old helper session's stamp to a task that ends it.
    void endHelperSession();

    // State listener (AuthStateListener.cpp).
    QCoro::Task<void> handleAuthStateChange(std::optional<IdentityUser> user);
    QCoro::Task<void> resetForSignOut();
    void resetForAccountSwitch();
    void adopt(const QString &uid, qint64 generation);

    // Sign-in attempts (AuthSignIn.cpp).
    QCoro::Task<void> runSignInAttempt(AuthAttemptMethod method, AuthAttemptMode mode, SignInSteps steps);
    QCoro::Task<void> signInWithProvider(FederatedProvider provider);
    QCoro::Task<void> setNameAfterSignUp(QString uid, QString displayName, QUuid ticket);

    // Account operations (AuthSignOut.cpp).
    void resetAppForSignOut();

    // Profile (AuthProfile.cpp).
    void bindOnboarding(const User &user);
    // The filled name written back for uid; absent when the backend did not take it.
    QCoro::Task<std::optional<User>> writeBackName(QString uid, QString name, std::optional<UserProfile> profile);

    IdentityClient &m_identity;
    SignedInAccount &m_signedIn;
    APIClient &m_api;
    AnalyticsService &m_analytics;
    LiveActivityService &m_liveActivities;
    CurrentAccount &m_currentAccount;
    SessionCollaborators &m_collaborators;
    Clock &m_clock;
    std::function<QCoro::Task<IdentityCredential>(FederatedProvider)> m_oauthCredential;

    std::optional<quint64> m_claudeSessionStamp;
    std::optional<User> m_currentUser;
    bool m_isAuthenticated = false;
    std::optional<QString> m_firebaseSessionID;
    bool m_isLoading = true;
    bool m_isRestoringSession = true;
    std::exception_ptr m_error;
    QUuid m_latestSignInTicket = QUuid::createUuid();
    bool m_isCommittingSignIn = false;
    FieldNotifier<AuthService, Field> m_notifier{*this, &AuthService::changed};

    TaskGroup m_tasks;
    std::unique_ptr<IdentityStateListenerHandle> m_authStateHandle;
};

} // namespace quorell
