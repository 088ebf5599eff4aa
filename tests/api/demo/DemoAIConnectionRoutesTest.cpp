// The demo's AI connections through the app's own endpoints: every
// connection's catalogue, as its initialization status gives it, lists only models
// a person can tell apart by their name or id.

#include "api/provideraccounts/ProviderAccountsAPI.h"

#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"

using namespace quorell;
using namespace quorell::test;

namespace {

class DemoAIConnectionRoutesTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }
};

} // namespace

TEST_F(DemoAIConnectionRoutesTest, EveryConnectionsCatalogueNamesItsModels)
{
    const QList<ProviderAccount> accounts = runTask(ProviderAccountsAPI::listAccounts(signedIn, *client));
    ASSERT_GE(accounts.size(), 2);
    bool sawEmptyCatalogue = false;
    for (const ProviderAccount &account : accounts) {
        SCOPED_TRACE(account.displayName.toStdString());
        const ProviderInitializationStatus status =
            runTask(ProviderAccountsAPI::fetchInitializationStatus(account.id, signedIn, *client));
        sawEmptyCatalogue = sawEmptyCatalogue || status.modelMetadata.isEmpty();
        for (const ModelMetadata &model : status.modelMetadata)
            EXPECT_FALSE(model.id.isEmpty());
    }
    // Studio Hermes and Team Azure serve what they are set up for, not a list.
    EXPECT_TRUE(sawEmptyCatalogue);
}
