/*
 * Keeps accounts by uid and the tokens handed out for them, all in memory. Seeding, sign-up and a
 * provider's first sign-in put users in the table; issuing a token then records its digest beside
 * the uid, and a lookup hashes the text it is given and searches by that digest. The plain token
 * is only in what the caller gets back, so the issuing and the looking-up side have to hash alike.
 */
#include "tools/fakebackend/demo/IdentityStore.h"

#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>

namespace quorell::fake::demo {

namespace {

QByteArray digest(QByteArrayView text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

// The uid goes into the hash, so two users with one password have different digests. The zero byte
// marks where the uid ends: without it, "ab" with "c" would hash the same as "a" with "bc".
QByteArray passwordDigest(const QString &uid, const QString &password)
{
    return digest(uid.toUtf8() + '\0' + password.toUtf8());
}

QString randomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // The size must stay a multiple of four: the 32 bytes are filled as 8 words, and a remainder
    // would be left uninitialized. Encoded without padding they give 43 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

IdentityStore IdentityStore::seeded()
{
    IdentityStore store;
    for (const QJsonValue &entry : fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")].toArray()) {
        const QString uid = entry[QStringLiteral("uid")].toString();
        store.m_users.insert(uid,
            User{.uid = uid,
                .email = entry[QStringLiteral("email")].toString(),
                .displayName = entry[QStringLiteral("display_name")].toString(),
                .passwordDigest = passwordDigest(uid, entry[QStringLiteral("password")].toString())});
    }
    return store;
}

std::optional<IdentityStore::User> IdentityStore::addUser(const QString &email, const QString &password,
    const QString &displayName)
{
    // An empty address never counts as taken, since userWithEmail skips users without one.
    if (userWithEmail(email))
        return std::nullopt;
    const QString uid = QStringLiteral("fake-uid-%1").arg(m_nextUid++);
    const User user{.uid = uid,
        .email = email,
        .displayName = displayName,
        .passwordDigest = passwordDigest(uid, password),
        .signedUpAt = QDateTime::currentDateTimeUtc()};
    m_users.insert(uid, user);
    return user;
}

std::optional<IdentityStore::User> IdentityStore::user(const QString &uid) const
{
    const auto found = m_users.constFind(uid);
    return found == m_users.cend() ? std::nullopt : std::optional<User>(*found);
}

std::optional<IdentityStore::User> IdentityStore::userWithEmail(const QString &email) const
{
    for (const User &user : m_users) {
        if (!user.email.isEmpty() && user.email.compare(email, Qt::CaseInsensitive) == 0)
            return user;
    }
    return std::nullopt;
}

bool IdentityStore::hasPassword(const User &user, const QString &password) const
{
    return !user.passwordDigest.isEmpty() && user.passwordDigest == passwordDigest(user.uid, password);
}

void IdentityStore::setDisplayName(const QString &uid, const QString &displayName)
{
    if (const auto found = m_users.find(uid); found != m_users.end())
        found->displayName = displayName;
}

IdentityStore::User IdentityStore::userForProviderToken(const QString &providerId, const QString &token)
{
    // The key covers provider and token, so the same token text from two providers stands for two
    // users.
    const QByteArray key = digest(providerId.toUtf8() + '\0' + token.toUtf8());
    if (const auto known = user(m_uidByProviderToken.value(key)))
        return *known;
    const QString uid = QStringLiteral("fake-uid-%1").arg(m_nextUid++);
    const User made{.uid = uid, .email = {}, .displayName = {}, .passwordDigest = {}};
    m_users.insert(uid, made);
    m_uidByProviderToken.insert(key, uid);
    return made;
}

QString IdentityStore::issueIdToken(const QString &uid)
{
    const QString token = randomToken();
    // The expiry is fixed here, so a later setTokenLifetime leaves this token as it is.
    m_idTokens.insert(digest(token.toLatin1()), IssuedIdToken{uid, std::chrono::steady_clock::now() + m_lifetime});
    return token;
}

IdentityStore::Tokens IdentityStore::issueTokens(const QString &uid)
{
    const QString refreshToken = randomToken();
    m_refreshTokens.insert(digest(refreshToken.toLatin1()), uid);
    return Tokens{.uid = uid, .idToken = issueIdToken(uid), .refreshToken = refreshToken, .lifetime = m_lifetime};
}

// An unknown token yields an empty uid and is refused. A good one isn't used up: the same refresh
// token goes back with a new ID token.
std::optional<IdentityStore::Tokens> IdentityStore::refresh(const QString &refreshToken)
{
    const QString uid = m_refreshTokens.value(digest(refreshToken.toUtf8()));
    if (uid.isEmpty() || !m_users.contains(uid))
        return std::nullopt;
    return Tokens{.uid = uid, .idToken = issueIdToken(uid), .refreshToken = refreshToken, .lifetime = m_lifetime};
}

std::optional<QString> IdentityStore::uidForIdToken(QByteArrayView idToken) const
{
    const auto found = m_idTokens.constFind(digest(idToken));
    // A token is refused from the very instant of its expiry.
    if (found == m_idTokens.cend() || found->expiry <= std::chrono::steady_clock::now())
        return std::nullopt;
    return found->uid;
}

void IdentityStore::revokeRefreshTokens(const QString &uid)
{
    // ID tokens are left alone and work until they expire.
    m_refreshTokens.removeIf([&uid](const auto &entry) { return entry.value() == uid; });
}

} // namespace quorell::fake::demo
