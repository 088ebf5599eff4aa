#pragma once

#include "base/notify/NotificationBus.h"
#include "base/ref/OptionalRef.h"
#include "services/account/AccountSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/FakeIdentityClient.h"
#include "tools/fakebackend/DemoBackend.h"

#include <memory>

namespace quorell::test {

// An API client over the fake backend and the provider accounts of the user
// it is signed in as, made in that user's account session and shown in
// accounts as the root's slot shows them.
class ProviderAccountsFixture : public APIClientFixture
{
protected:
    // A new session for whoever is signed in now, with its accounts.
    void makeProviderAccounts()
    {
        identity.user = IdentityUser{.uid = *signedIn};
        session.reset();
        session = std::make_unique<AccountSession>(*signedIn);
        ProviderAccountService &made =
            session->make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = *client,
                .session = *session,
                .notifications = bus,
                .clock = clock});
        session->expose(accounts, made);
    }

    // The demo served and its seeded user signed in, with their accounts.
    void signInToTheDemo()
    {
        fake::serveDemo(backend);
        signInSeededDemoUser();
        makeProviderAccounts();
    }

    FakeIdentityClient identity;
    NotificationBus bus;
    // Empty once the session ended.
    OptionalRef<ProviderAccountService> accounts;
    std::unique_ptr<AccountSession> session;
};

} // namespace quorell::test
