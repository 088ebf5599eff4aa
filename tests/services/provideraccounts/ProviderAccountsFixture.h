#pragma once

#include "base/notify/NotificationBus.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/FakeIdentityClient.h"
#include "tools/fakebackend/DemoBackend.h"

#include <memory>

namespace quorell::test {

// An API client over the fake backend and the provider accounts of the user
// it is signed in as.
class ProviderAccountsFixture : public APIClientFixture
{
protected:
    // The accounts of whoever is signed in now.
    void makeProviderAccounts()
    {
        identity.user = IdentityUser{.uid = *signedIn};
        accounts = std::make_unique<ProviderAccountService>(ProviderAccountService::Dependencies{
            .api = *client, .identity = identity, .notifications = bus, .clock = clock});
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
    std::unique_ptr<ProviderAccountService> accounts;
};

} // namespace quorell::test
