#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

// A user of the hosted identity service.
struct IdentityUser
{
    QString uid{};
    std::optional<QString> displayName{};
    std::optional<QString> email{};
    friend bool operator==(const IdentityUser &, const IdentityUser &) = default;
};

// What the app is registered as with the identity service.
struct IdentityAppConfiguration
{
    QString oauthClientId{};
    std::optional<QString> projectId{};
    std::optional<QString> apiKey{};
    friend bool operator==(const IdentityAppConfiguration &, const IdentityAppConfiguration &) = default;
};

// A provider's tokens to sign in with: Google gives an ID token and an access
// token, GitHub an access token.
struct IdentityCredential
{
    QString providerId{};
    QString idToken{};
    QString accessToken{};

    static IdentityCredential google(QString idToken, QString accessToken);
    static IdentityCredential github(QString accessToken);
    friend bool operator==(const IdentityCredential &, const IdentityCredential &) = default;
};

// Keeps a state listener registered; removes it when destroyed.
class IdentityStateListenerHandle
{
public:
    virtual ~IdentityStateListenerHandle() = default;
};

// The client of the hosted identity service. It keeps one signed-in user,
// restores it at start, and fails with IdentityError (its own domain and
// codes). Main thread only.
class IdentityClient
{
public:
    using StateListener = std::function<void(std::optional<IdentityUser> user)>;

    virtual ~IdentityClient() = default;

    // Whether the app has an identity configuration at all ("a default app").
    virtual bool isConfigured() const = 0;
    virtual std::optional<IdentityAppConfiguration> appConfiguration() const = 0;
    virtual std::optional<IdentityUser> currentUser() const = 0;

    // The listener is called from the event loop, never inside this call:
    // once with the restored state as soon as the client has restored it,
    // then with the current user (or none) at every sign-in, sign-out and
    // change of user.
    [[nodiscard]] virtual std::unique_ptr<IdentityStateListenerHandle> addStateListener(StateListener listener) = 0;

    virtual QCoro::Task<IdentityUser> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<IdentityUser> createUser(QString email, QString password) = 0;
    virtual QCoro::Task<IdentityUser> signIn(IdentityCredential credential) = 0;
    // Commits a new display name for the signed-in user uid.
    virtual QCoro::Task<void> commitDisplayName(QString uid, QString displayName) = 0;
    virtual QCoro::Task<void> sendPasswordReset(QString email) = 0;
    virtual QCoro::Task<void> signOut() = 0;
    // The signed-in user uid's ID token without forcing a refresh; a token
    // about to expire is refreshed first.
    virtual QCoro::Task<QString> idToken(QString uid) = 0;
    // A new ID token for uid in place of refused, one the backend would not
    // take (revoked, or forgotten by a backend that started again): refused
    // is dropped and refreshed once, however many callers bring it; a token
    // renewed since is handed out as it is. A refresh the service refuses
    // ends the session as idToken's does.
    virtual QCoro::Task<QString> renewedIdToken(QString uid, QString refused) = 0;
};

} // namespace quorell
