#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

class IdentityClient;

// Who is signed in, as every service, store and view model asks it: the
// identity client's uid, the backend's id of the person and the session
// generation, which moves on at every session change so that work started
// for one account can tell that the account changed. The uid is read from
// the identity client at each call: the client changes user before the
// session service hears of it, and a check after a wait must see that at
// once. AuthService feeds the backend id and the generation as the session
// changes. The session group of the root makes the one of the process.
// Main thread only.
class SignedInAccount final
{
public:
    explicit SignedInAccount(const IdentityClient &identity);
    SignedInAccount(const SignedInAccount &) = delete;
    SignedInAccount &operator=(const SignedInAccount &) = delete;

    // Absent when the identity client is not configured or nobody is signed in.
    std::optional<QString> currentFirebaseUserID() const;
    // The same uid for a request that needs one; fails with APIError
    // (noAuthToken) while nobody is signed in.
    QString requireFirebaseUserID() const;
    // The uid while accountId is signed in; absent once another account is.
    std::optional<QString> signedInAs(const QString &accountId) const;
    // The backend's id of the adopted person; absent until its record is in.
    const std::optional<QString> &backendUserId() const { return m_backendUserId; }
    qint64 sessionGeneration() const { return m_sessionGeneration; }
    // Whether work that captured generation for firebaseUserID may still apply.
    bool isCurrent(qint64 generation, const QString &firebaseUserID) const;

    // The session service's: a new session decision began; gives its generation.
    qint64 beginSession() { return ++m_sessionGeneration; }
    void setBackendUserId(std::optional<QString> backendUserId) { m_backendUserId = std::move(backendUserId); }

private:
    const IdentityClient &m_identity;
    std::optional<QString> m_backendUserId;
    qint64 m_sessionGeneration = 0;
};

} // namespace quorell
