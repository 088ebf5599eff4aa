#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <optional>

namespace quorell::fake::demo {

// The identity service's users and the tokens it issued. Passwords and
// tokens are kept only as SHA-256 digests, so that nothing a test prints of
// the table can show one. Tokens are random; ID tokens expire (by the real
// monotonic clock), refresh tokens last until revoked.
class IdentityStore
{
public:
    struct User
    {
        QString uid;
        QString email; // empty for a provider's user that gave none
        QString displayName;
        QByteArray passwordDigest; // empty: no password sign-in
        // When the account was created by a sign-up; none for a seeded
        // account or a provider's user.
        std::optional<QDateTime> signedUpAt{};
    };
    struct Tokens
    {
        QString uid;
        QString idToken;
        QString refreshToken;
        std::chrono::seconds lifetime;
    };

    // The users of fixtures/demo/identity.json.
    static IdentityStore seeded();

    // A new e-mail user, signed up now; nothing when the address is taken
    // (case aside).
    std::optional<User> addUser(const QString &email, const QString &password, const QString &displayName = {});
    std::optional<User> user(const QString &uid) const;
    std::optional<User> userWithEmail(const QString &email) const;
    bool hasPassword(const User &user, const QString &password) const;
    void setDisplayName(const QString &uid, const QString &displayName);
    // The user a provider's token stands for, made at its first sign-in: the
    // same provider and token always give the same user.
    User userForProviderToken(const QString &providerId, const QString &token);

    // A fresh ID token and refresh token for the user.
    Tokens issueTokens(const QString &uid);
    // A fresh ID token for a refresh token that is still good.
    std::optional<Tokens> refresh(const QString &refreshToken);
    // The uid of an ID token that is known and not expired.
    std::optional<QString> uidForIdToken(QByteArrayView idToken) const;
    // Refresh tokens issued so far for the user stop working.
    void revokeRefreshTokens(const QString &uid);
    // Of ID tokens issued from now on (positive); an hour by default.
    void setTokenLifetime(std::chrono::seconds lifetime) { m_lifetime = lifetime; }

    // Addresses a password-reset mail was sent to, oldest first.
    const QStringList &passwordResetsSent() const { return m_passwordResets; }
    void recordPasswordReset(const QString &email) { m_passwordResets.append(email); }

private:
    struct IssuedIdToken
    {
        QString uid;
        std::chrono::steady_clock::time_point expiry;
    };

    QString issueIdToken(const QString &uid);

    QHash<QString, User> m_users;                    // by uid
    QHash<QByteArray, QString> m_uidByProviderToken; // digest of provider id and token
    QHash<QByteArray, IssuedIdToken> m_idTokens;     // by digest
    QHash<QByteArray, QString> m_refreshTokens;      // digest -> uid
    QStringList m_passwordResets;
    std::chrono::seconds m_lifetime{3600};
    int m_nextUid = 1;
};

} // namespace quorell::fake::demo
