/*
 * Each uid check here goes through currentFirebaseUserID, so an unconfigured client counts as
 * nobody signed in: requireFirebaseUserID then throws and isCurrent is false.
 */
#include "services/auth/SignedInAccount.h"

#include "api/client/APIError.h"
#include "platform/identity/IdentityClient.h"

namespace quorell {

SignedInAccount::SignedInAccount(const IdentityClient &identity)
    : m_identity(identity)
{
}

std::optional<QString> SignedInAccount::currentFirebaseUserID() const
{
    if (!m_identity.isConfigured())
        return std::nullopt;
    const std::optional<IdentityUser> user = m_identity.currentUser();
    return user ? std::optional<QString>(user->uid) : std::nullopt;
}

QString SignedInAccount::requireFirebaseUserID() const
{
    const std::optional<QString> uid = currentFirebaseUserID();
    if (!uid)
        throw APIError(apierror::NoAuthToken{});
    return *uid;
}

std::optional<QString> SignedInAccount::signedInAs(const QString &accountId) const
{
    std::optional<QString> uid = currentFirebaseUserID();
    // An absent uid equals no accountId, not even an empty one.
    return uid == accountId ? uid : std::nullopt;
}

bool SignedInAccount::isCurrent(qint64 generation, const QString &firebaseUserID) const
{
    // Both tests are needed: signing out and in again as the same person keeps the uid but moves
    // the generation.
    return generation == m_sessionGeneration && currentFirebaseUserID() == firebaseUserID;
}

} // namespace quorell
