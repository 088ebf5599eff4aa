#pragma once

#include "base/async/SharedCompletion.h"
#include "platform/identity/IdentityClient.h"
#include "platform/identity/IdentityError.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <exception>
#include <map>
#include <memory>

namespace quorell::test {

// An identity client whose calls the test scripts: each kind of call can be
// held until the test releases it and made to fail. Successful sign-ins
// change the current user, but the state listener is called only when the
// test says so (notify), as the real client calls it later from the loop.
// A successful sign-in or creation signs in "uid-" + the e-mail address (or
// + the credential's provider id).
class FakeIdentityClient final : public IdentityClient
{
public:
    enum class Call {
        signIn,
        createUser,
        signInWithCredential,
        commitDisplayName,
        sendPasswordReset,
        signOut,
        idToken,
        renewedIdToken
    };

    bool isConfigured() const override { return configured; }
    std::optional<IdentityAppConfiguration> appConfiguration() const override { return configuration; }
    std::optional<IdentityUser> currentUser() const override { return user; }
    [[nodiscard]] std::unique_ptr<IdentityStateListenerHandle> addStateListener(StateListener listener) override;

    QCoro::Task<IdentityUser> signIn(QString email, QString password) override;
    QCoro::Task<IdentityUser> createUser(QString email, QString password) override;
    QCoro::Task<IdentityUser> signIn(IdentityCredential credential) override;
    QCoro::Task<void> commitDisplayName(QString uid, QString displayName) override;
    QCoro::Task<void> sendPasswordReset(QString email) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<QString> idToken(QString uid) override;
    // The token of renewedTokens for uid, which then becomes its token; a
    // uid without one fails as the service's refusal would.
    QCoro::Task<QString> renewedIdToken(QString uid, QString refused) override;

    // The next call of this kind waits until the returned completion finishes.
    SharedCompletion<void> hold(Call call);
    // Every later call of this kind fails with error; null: succeeds again.
    void setFailure(Call call, std::exception_ptr error);
    void setFailure(Call call, IdentityErrorCode code);

    // Calls every registered listener with reported now.
    void notify(const std::optional<IdentityUser> &reported);
    // Makes signedIn the current user and tells the listeners.
    void signInAndNotify(const IdentityUser &signedIn);
    int listenerCount() const;

    bool configured = true;
    std::optional<IdentityAppConfiguration> configuration;
    std::optional<IdentityUser> user;
    // ID tokens by uid; a uid without one fails the token call.
    QHash<QString, QString> tokens;
    // What a renewal of uid's token gives.
    QHash<QString, QString> renewedTokens;
    // Runs while a token is being fetched, before it is handed out.
    std::function<void()> onIdToken;
    // "signIn a@b.c", "createUser a@b.c", "signInWithCredential google.com",
    // "commitDisplayName uid name", "sendPasswordReset a@b.c", "signOut", "idToken uid",
    // "renewedIdToken uid".
    QStringList calls;

private:
    // Records the call, waits for a hold and throws a scripted failure.
    // Callers pass named values: GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<void> begin(Call call, QString record);
    // Makes uid the current user and gives it.
    IdentityUser signInAs(const QString &uid, const std::optional<QString> &email);

    std::map<Call, QList<SharedCompletion<void>>> m_holds;
    std::map<Call, std::exception_ptr> m_failures;
    std::shared_ptr<std::map<int, StateListener>> m_listeners = std::make_shared<std::map<int, StateListener>>();
    int m_nextListener = 0;
};

} // namespace quorell::test
