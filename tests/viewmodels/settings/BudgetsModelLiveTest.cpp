// The Budgets tab's model over the real client, account and usage services
// against the demo backend: the demo's connections get their usage, a limit
// is saved with its body exactly as the backend reads it, and the reload
// shows it measured against the usage.

#include "viewmodels/settings/BudgetsModel.h"

#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/UsageService.h"
#include "tests/services/provideraccounts/ProviderAccountsFixture.h"
#include "tools/fakebackend/DemoBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::runTask;

// The base fixture brings the backend, the client and the accounts service; this class adds the
// usage service and the model. The model is declared after the usage service that its callbacks
// use, so it would also be destroyed first.
class BudgetsModelLiveTest : public test::ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        // Runs first because the client used below comes from the base fixture.
        ProviderAccountsFixture::SetUp();
        signInToTheDemo();
        usage = std::make_unique<UsageService>(*client);
        // Accounts and usage go through their services and budgets through the API functions, over
        // the same client, so the backend records the requests of all four.
        model = std::make_unique<BudgetsModel>(
            BudgetsModel::Dependencies{.listAccounts =
                                           [this](CancellationToken token) { return accounts->listAccounts(token); },
                .listBudgets = [this](CancellationToken token) { return BudgetsAPI::listBudgets(*client, token); },
                .remaining = [this](QString provider,
                                 CancellationToken token) { return usage->remaining(provider, token); },
                .save =
                    [this](BudgetsAPI::SaveBudgetRequest request, CancellationToken token) {
                        return BudgetsAPI::saveBudget(std::move(request), *client, token);
                    }});
    }

    void TearDown() override
    {
        // The model goes while the services it calls still exist, and the pump lets work it left
        // behind finish before the fixture is destroyed.
        model.reset();
        test::pumpEvents();
    }

    std::unique_ptr<UsageService> usage;
    std::unique_ptr<BudgetsModel> model;
};

} // namespace

TEST_F(BudgetsModelLiveTest, ALimitIsSavedOnceWithItsExactBodyAndComesBackMeasuredAgainstUsage)
{
    runTask(model->load());
    ASSERT_TRUE(model->availableProviders().contains(QStringLiteral("openai")));
    EXPECT_FALSE(model->budgets().contains(QStringLiteral("openai")));
    EXPECT_EQ(model->budgets().value(QStringLiteral("demo")).amountUsd, 5) << "the demo's seeded limit";
    // Counted before the save, because the reload after it asks for the usage again. One load
    // makes one request for each provider.
    EXPECT_EQ(backend.requests("GET", "/api/v1/usage/remaining").size(), model->availableProviders().size());
    // Usage is read in the providers' sorted order, and "openai" comes last among the demo's.
    EXPECT_EQ(backend.requests("GET", "/api/v1/usage/remaining").last().target,
        QByteArrayLiteral("/api/v1/usage/remaining?provider=openai"));

    model->beginEdit(QStringLiteral("openai"));
    model->setEditAmount(QStringLiteral("50"));
    model->setEditHardCap(true);
    // Runs the save to its end, reload included, so the checks below need no further waiting.
    runTask(model->save(QStringLiteral("openai")));

    const QList<fake::Request> posts = backend.requests("POST", "/api/v1/budgets");
    ASSERT_EQ(posts.size(), 1);
    // The typed text "50" has become a JSON number, and the post is made once.
    EXPECT_EQ(posts.first().body, QByteArrayLiteral(R"({"provider":"openai","amount_usd":50,"hard_cap":true})"));
    EXPECT_EQ(model->editingProvider(), std::nullopt);
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(model->budgets().value(QStringLiteral("openai")).amountUsd, 50);
    EXPECT_TRUE(model->budgets().value(QStringLiteral("openai")).hardCap);
    // This figure comes from the backend's usage answer and not from the budgets list, so it shows
    // that the usage was read again after the limit had been stored.
    EXPECT_EQ(model->remaining().value(QStringLiteral("openai")).budgetUsd, 50.0);
    EXPECT_GT(model->remaining().value(QStringLiteral("openai")).usageToDateUsd, 0);
}

} // namespace quorell
