#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/async/SingleFlight.h"
#include "base/async/TaskGroup.h"
#include "base/time/Clock.h"
#include "platform/identity/IdentityClient.h"
#include "platform/identity/IdentityEndpoint.h"
#include "platform/secrets/SecretStoreError.h"

#include <functional>
#include <memory>
#include <optional>

class QJsonObject;

namespace quorell {

class InfoDictionary;
class SecretStore;
namespace net {
class HTTPTransport;
}

// The identity client of the hosted identity service's REST API (see
// IdentityWire.h), configured by the Info keys (IdentityEndpoint).
//
// The session (uid, e-mail, display name and refresh token) is kept in the
// secret store only, under "com.quorell.identity" and the project id
// ("default" without one). At start the client reads it and exchanges the
// refresh token for an ID token: a refused token ends the session quietly, a
// network failure keeps the user signed in without a token yet. Then each
// listener hears the restored state once, later every change of user. A
// locked keyring holds the start instead of ending it signed out: the
// restore waits, saying so in sessionReadingFailure, until readSessionAgain
// reads the session (or a sign-in makes a new one).
//
// A session the secret store refused to keep (the keyring locked, say) stays
// signed in for this run: sessionKeepingFailure says why until the session
// is kept, by keepSessionAgain or any later keep that succeeds.
//
// ID tokens are cached and refreshed once they expire within five minutes;
// callers of one session share one refresh. The client logs no token, key or
// password. Main thread only.
class HostedIdentityClient final : public IdentityClient
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        SecretStore &secrets;
        const InfoDictionary &info;
        Clock &clock;
    };

    // Starts restoring the session once the caller has returned to the
    // event loop.
    explicit HostedIdentityClient(Dependencies dependencies);
    HostedIdentityClient(const HostedIdentityClient &) = delete;
    HostedIdentityClient &operator=(const HostedIdentityClient &) = delete;
    ~HostedIdentityClient() override;

    bool isConfigured() const override { return m_endpoint.has_value(); }
    std::optional<IdentityAppConfiguration> appConfiguration() const override;
    std::optional<IdentityUser> currentUser() const override;
    [[nodiscard]] std::unique_ptr<IdentityStateListenerHandle> addStateListener(StateListener listener) override;

    QCoro::Task<IdentityUser> signIn(QString email, QString password) override;
    QCoro::Task<IdentityUser> createUser(QString email, QString password) override;
    QCoro::Task<IdentityUser> signIn(IdentityCredential credential) override;
    QCoro::Task<void> commitDisplayName(QString uid, QString displayName) override;
    QCoro::Task<void> sendPasswordReset(QString email) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<QString> idToken(QString uid) override;
    QCoro::Task<QString> renewedIdToken(QString uid, QString refused) override;

    // Whether the restored state has been told to the listeners.
    bool hasRestored() const { return m_restored; }

    // Why the signed-in session is not kept for the next start; nothing once
    // it is kept, and while nobody is signed in.
    std::optional<SecretStoreError::Kind> sessionKeepingFailure() const;
    // Why the session stored at the last start cannot be read while the
    // restore waits for it: only a locked keyring holds the start, which any
    // other failure ends signed out.
    std::optional<SecretStoreError::Kind> sessionReadingFailure() const { return m_unread; }
    // Called after every change of sessionKeepingFailure or sessionReadingFailure.
    void setSessionKeepingObserver(std::function<void()> observer) { m_keepingObserver = std::move(observer); }
    // Writes what could not be kept once more, unless a write is under way;
    // its outcome shows in sessionKeepingFailure. Does nothing when all is kept.
    QCoro::Task<void> keepSessionAgain();
    // Reads the stored session once more and goes on with the restore,
    // unless a read is under way; its outcome shows in sessionReadingFailure.
    // Does nothing while the restore waits for nothing.
    QCoro::Task<void> readSessionAgain();

    // Where the session is kept.
    static const QString kSecretService;

private:
    struct Session
    {
        IdentityUser user{};
        QString refreshToken{};
        std::optional<QString> idToken{};
        Clock::Instant idTokenExpiry{};
    };
    struct Listeners;

    // HostedIdentityClient.cpp: state, listeners, the stored session, restore.
    // Reads the stored session and renews it, then tells the listeners,
    // unless the keyring is locked.
    QCoro::Task<void> restore(CancellationToken alive);
    void finishRestore();
    // Tells a listener the current user, unless it was told once already.
    void tell(quint64 listenerId, bool unlessGreeted);
    void tellAll(bool unlessGreeted);
    // Makes the session current (a new generation) and tells the listeners
    // when the user changed.
    void setSession(std::optional<Session> session);
    QString secretAccount() const;
    // Runs a secret-store operation after every earlier one has ended, so
    // that the store always ends with the newest state.
    QCoro::Task<void> inStoreTurn(std::function<QCoro::Task<void>()> operation, CancellationToken alive);
    // Writes the session of generation (or removes it when there is none),
    // unless a newer one has taken its place by its turn.
    QCoro::Task<void> storeSession(quint64 generation, CancellationToken alive);
    // storeSession, where a failure costs only the restore at the next start;
    // the outcome for the current generation is kept for sessionKeepingFailure.
    QCoro::Task<void> keepSession(quint64 generation, CancellationToken alive);
    // Runs change, then tells the observer when sessionKeepingFailure or
    // sessionReadingFailure moved.
    void changeKeeping(const std::function<void()> &change);
    QCoro::Task<std::optional<Session>> readStoredSession();

    // HostedIdentityAccounts.cpp: the REST calls.
    QCoro::Task<QByteArray> post(QString method, QJsonObject body, CancellationToken token);
    QCoro::Task<IdentityUser> signInWith(QString method, QJsonObject body);
    // The signed-in session of uid, or the error for its absence.
    Session &sessionOf(const QString &uid);

    // HostedIdentityTokens.cpp: the refresh-token exchange.
    QCoro::Task<QString> refreshIdToken(quint64 generation, CancellationToken token);

    net::HTTPTransport &m_transport;
    SecretStore &m_secrets;
    Clock &m_clock;
    const std::optional<IdentityEndpoint> m_endpoint;
    // Fires when the client goes away: work that resumes later stops there.
    CancellationSource m_lifetime;
    std::optional<Session> m_session;
    // Moves on at every change of session; work started under an older one
    // leaves the newer one alone.
    quint64 m_generation = 0;
    bool m_restored = false;
    std::shared_ptr<Listeners> m_listeners;
    std::optional<SharedCompletion<void>> m_lastStore;
    // The store's refusal of the current generation's state, if any.
    std::optional<SecretStoreError::Kind> m_unkept;
    bool m_keepingAgain = false;
    // The locked keyring's refusal of the restore's read while the restore waits.
    std::optional<SecretStoreError::Kind> m_unread;
    bool m_readingAgain = false;
    std::function<void()> m_keepingObserver;
    KeyedSingleFlight<quint64, QString> m_refreshes;
    TaskGroup m_tasks;
};

} // namespace quorell
