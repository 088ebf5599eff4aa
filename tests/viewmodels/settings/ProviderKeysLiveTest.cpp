// The AI connections list over the real account service and client against
// the demo backend: it loads the seeded connections, tests one and deletes
// it; a delete for a user no longer signed in is never sent.

#include "viewmodels/settings/ProviderKeysViewModel.h"

#include "base/notify/NotificationBus.h"
#include "models/workspace/Wyrle.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "tests/services/provideraccounts/ProviderAccountsFixture.h"
#include "tests/viewmodels/settings/RecordedSetupAnalytics.h"
#include "tools/fakebackend/DemoBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::runTask;

// Drives the view model through whole round trips: a step is awaited with runTask and then checked
// in the model's own state, in the requests the backend recorded, or in both. SetUp signs in first
// and then builds the connected-apps manager and the model over the fixture's client and account
// service, so a test starts from an unloaded list. A test must load before it looks an account up,
// because listed() reads the model's list and not the backend.
const QString liveDemoAccount = QStringLiteral("e7f8a9b0-0001-4c00-8000-000000000001");
const QString liveWorkAccount = QStringLiteral("e7f8a9b0-0002-4c00-8000-000000000002");

QStringList liveIdsOf(const QList<ProviderAccount> &accounts)
{
    QStringList ids;
    for (const ProviderAccount &account : accounts)
        ids.append(account.id);
    return ids;
}

class ProviderKeysLiveTest : public test::ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        ProviderAccountsFixture::SetUp();
        signInToTheDemo();
        wyrleApps = std::make_unique<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = *client,
            .notifications = bus,
            .invalidateProviderAccounts = [this] { accounts->invalidateAccounts(); }});
        // Needs the manager built just above, which is dereferenced here. The two relay callbacks
        // do nothing, so these tests say nothing about releasing the relay;
        // ProviderKeysViewModelTest.cpp covers that.
        model = std::make_unique<ProviderKeysViewModel>(
            ProviderKeysViewModel::Dependencies{
                .accounts = *accounts,
                .wyrleApps = *wyrleApps,
                .analytics = analytics.service(),
                .setupAnalytics = analytics.service(),
                .clock = clock,
                .account = session->handle(),
                .hasClaudeAccountBoundHere = [](const QList<ProviderAccount> &) { return false; },
                .clearRelayWanted = [] {},
            },
            std::chrono::seconds(2));
    }

    void TearDown() override
    {
        // The model goes while the services it was given still exist, and the events left in the
        // queue run before the fixture is taken down.
        model.reset();
        test::pumpEvents();
    }

    // Returns a copy. An id that isn't listed records a non-fatal failure and gives an empty
    // account, so the test runs on with an empty id.
    ProviderAccount listed(const QString &id) const
    {
        for (const ProviderAccount &account : model->providerAccounts()) {
            if (account.id == id)
                return account;
        }
        ADD_FAILURE() << "not listed: " << id.toStdString();
        return {};
    }

    test::RecordedSetupAnalytics analytics{clock};
    // Members are destroyed in reverse order, so the model below goes before the manager and the
    // analytics it was given.
    std::unique_ptr<WyrleConnectedAppsManager> wyrleApps;
    std::unique_ptr<ProviderKeysViewModel> model;
};

TEST_F(ProviderKeysLiveTest, AConnectionIsTestedAndDeletedFromTheList)
{
    runTask(model->load());
    // The demo's first two; the demo seeds more after them.
    ASSERT_EQ(liveIdsOf(model->providerAccounts()).mid(0, 2), (QStringList{liveDemoAccount, liveWorkAccount}));

    runTask(model->testAccount(listed(liveWorkAccount)));
    EXPECT_EQ(model->testActionState(liveWorkAccount),
        (ProviderAccountTestActionState{.phase = ProviderAccountTestActionState::Phase::failure,
            .message = QStringLiteral("The provider refused the API key.")}));
    // A refused test counts as finished too; the number isn't one of successes.
    EXPECT_EQ(model->finishedTests().value(liveWorkAccount), 1);
    EXPECT_EQ(backend.requests("POST", "/api/v1/provider-accounts/" + liveWorkAccount.toUtf8() + "/healthcheck").size(),
        1);

    // With no wyrles given there are no agents to look up, so the confirmation is ready when this
    // task ends.
    runTask(model->requestDelete(listed(liveWorkAccount), {}));
    ASSERT_TRUE(model->pendingDelete());
    runTask(model->deleteAccount(model->pendingDelete()->account));
    EXPECT_EQ(backend.requests("DELETE", "/api/v1/provider-accounts/" + liveWorkAccount.toUtf8()).size(), 1);
    EXPECT_FALSE(liveIdsOf(model->providerAccounts()).contains(liveWorkAccount));
    EXPECT_TRUE(liveIdsOf(model->providerAccounts()).contains(liveDemoAccount));
    EXPECT_EQ(model->lastErrorMessage(), std::nullopt);
    EXPECT_EQ(analytics.sent("provider_account_remove").size(), 1);

    // Gone on the backend too: deleting it again is refused with its 404.
    runTask(model->deleteAccount(listed(liveDemoAccount)));
    // The list has dropped this account, so listed() would record a failure; an account with just
    // its id is enough to send the delete.
    ProviderAccount stale;
    stale.id = liveWorkAccount;
    runTask(model->deleteAccount(stale));
    EXPECT_EQ(model->lastErrorMessage(), QStringLiteral("HTTP 404: Provider account not found"));
    EXPECT_FALSE(liveIdsOf(model->providerAccounts()).contains(liveDemoAccount));
}

TEST_F(ProviderKeysLiveTest, ADeleteForAnotherUserThanTheOneSignedInIsNeverSent)
{
    runTask(model->load());
    // Counted after the load, so a delete or a reload sent afterwards would raise the number.
    const qsizetype before = backend.requests().size();
    signedIn = QStringLiteral("uid-2"); // the client's user moved on; the list still speaks for uid-1
    runTask(model->deleteAccount(listed(liveWorkAccount)));
    EXPECT_EQ(backend.requests().size(), before);
    EXPECT_EQ(model->lastErrorMessage(), QStringLiteral("No authentication token available"));
}

} // namespace
} // namespace quorell
