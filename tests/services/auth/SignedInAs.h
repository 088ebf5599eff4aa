#pragma once

#include "platform/identity/IdentityClient.h"
#include "services/auth/SignedInAccount.h"

#include <QtCore/QString>

#include <optional>
#include <stdexcept>

namespace quorell::test {

// The account object for a test that says who is signed in with a uid it
// holds and changes as it goes (the one its API client reads too).
class SignedInAs final
{
public:
    explicit SignedInAs(const std::optional<QString> &uid)
        : m_identity(uid)
    {
    }
    SignedInAs(const SignedInAs &) = delete;
    SignedInAs &operator=(const SignedInAs &) = delete;

    const SignedInAccount &account() const { return m_account; }

private:
    // An identity client that only tells who is signed in.
    class UidIdentity final : public IdentityClient
    {
    public:
        explicit UidIdentity(const std::optional<QString> &uid)
            : m_uid(uid)
        {
        }
        bool isConfigured() const override { return true; }
        std::optional<IdentityAppConfiguration> appConfiguration() const override { return std::nullopt; }
        std::optional<IdentityUser> currentUser() const override
        {
            return m_uid ? std::optional<IdentityUser>(IdentityUser{.uid = *m_uid}) : std::nullopt;
        }
        std::unique_ptr<IdentityStateListenerHandle> addStateListener(StateListener) override { unused(); }
        QCoro::Task<IdentityUser> signIn(QString, QString) override { unused(); }
        QCoro::Task<IdentityUser> createUser(QString, QString) override { unused(); }
        QCoro::Task<IdentityUser> signIn(IdentityCredential) override { unused(); }
        QCoro::Task<void> commitDisplayName(QString, QString) override { unused(); }
        QCoro::Task<void> sendPasswordReset(QString) override { unused(); }
        QCoro::Task<void> signOut() override { unused(); }
        QCoro::Task<QString> idToken(QString) override { unused(); }
        QCoro::Task<QString> renewedIdToken(QString, QString) override { unused(); }

    private:
        [[noreturn]] static void unused() { throw std::logic_error("not part of this test"); }
        const std::optional<QString> &m_uid;
    };

    UidIdentity m_identity;
    SignedInAccount m_account{m_identity};
};

} // namespace quorell::test
