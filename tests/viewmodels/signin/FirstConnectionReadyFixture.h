#pragma once

#include "base/notify/NotificationBus.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/FakeIdentityClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "viewmodels/signin/FirstConnectionReadyModel.h"

#include <memory>

namespace quorell::test {

// The first connection's check over the client against the fake backend,
// with the app's account service as the same user.
class FirstConnectionReadyFixture : public APIClientFixture
{
protected:
    FirstConnectionReadyModel::Dependencies dependencies()
    {
        identity.user = IdentityUser{.uid = signedIn.value_or(QString())};
        accounts = std::make_unique<ProviderAccountService>(ProviderAccountService::Dependencies{
            .api = *client, .identity = identity, .notifications = bus, .clock = clock});
        return {.api = *client, .announcer = announcer,
            .initializeAccount = FirstConnectionReadyModel::initializingThrough(*accounts)};
    }

    FakeIdentityClient identity;
    NotificationBus bus;
    std::unique_ptr<ProviderAccountService> accounts;
    RecordingAnnouncer announcer;
};

} // namespace quorell::test
