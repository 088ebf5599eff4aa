#pragma once

#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/roles/RoleService.h"
#include "tests/api/client/APIClientFixture.h"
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
        accountSession = std::make_unique<AccountSession>(signedIn.value_or(QString()));
        accountSession->expose(accounts,
            accountSession->make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = *client,
                .session = *accountSession,
                .notifications = bus,
                .clock = clock}));
        if (!roles)
            roles = std::make_unique<RoleService>(RoleService::Dependencies{.api = *client,
                .clock = clock,
                .session = rolesSession,
                .notifications = bus});
        return {.roles = *roles,
            .announcer = announcer,
            .initializeAccount = FirstConnectionReadyModel::initializingThrough(accounts)};
    }

    NotificationBus bus;
    // The agents' session, which outlives every model a test makes.
    AccountSession rolesSession{QStringLiteral("uid-1")};
    std::unique_ptr<RoleService> roles;
    OptionalRef<ProviderAccountService> accounts;
    std::unique_ptr<AccountSession> accountSession;
    RecordingAnnouncer announcer;
};

} // namespace quorell::test
