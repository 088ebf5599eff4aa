// The Budgets tab's state: which providers get a limit, the usage reads one
// after the other, loads overtaken by newer ones, the editor's one session
// at a time and the strict amount a save accepts.

#include "viewmodels/settings/BudgetsModel.h"

#include "models/workspace/ProviderAccount.h"
#include "tests/support/Async.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// Spellings are kept as given, leaving the lower-casing and the merging of duplicates to the
// model.
QList<ProviderAccount> budgetAccounts(std::initializer_list<const char *> providers)
{
    QList<ProviderAccount> accounts;
    for (const char *provider : providers) {
        ProviderAccount account;
        account.id = u8("acc-") + u8(provider);
        account.provider = u8(provider);
        accounts.append(account);
    }
    return accounts;
}

BudgetResponse budgetOf(const char *provider, double amount, bool hardCap = false)
{
    BudgetResponse budget;
    budget.id = u8("b-") + u8(provider);
    budget.provider = u8(provider);
    budget.amountUsd = amount;
    budget.hardCap = hardCap;
    return budget;
}

RemainingResponse budgetRemainingOf(const QString &provider, double used)
{
    RemainingResponse remaining;
    remaining.provider = provider;
    remaining.usageToDateUsd = used;
    return remaining;
}

// The model's dependencies are held calls: a test answers one by hand through its `reply`, or sets
// `autoReply` to have it answered at once. They are declared before the model, whose callbacks
// reach them through the fixture, and so outlive it.
class BudgetsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_unique<BudgetsModel>(BudgetsModel::Dependencies{
            .listAccounts = [this](CancellationToken token) { return accounts.take(u8("accounts"), std::move(token)); },
            .listBudgets = [this](CancellationToken token) { return budgets.take(u8("budgets"), std::move(token)); },
            .remaining = [this](QString provider,
                             CancellationToken token) { return remaining.take(provider, std::move(token)); },
            .save =
                [this](BudgetsAPI::SaveBudgetRequest request, CancellationToken token) {
                    // The key is the request's exact JSON, so a test can compare the body as one
                    // string.
                    return saves.take(QString::fromUtf8(request.toJsonBytes()), std::move(token));
                },
        });
    }

    void TearDown() override
    {
        // Whatever a test left waiting ends before the test does.
        const std::exception_ptr ended = std::make_exception_ptr(SampleError());
        saves.failWaiting(ended);
        accounts.failWaiting(ended);
        budgets.failWaiting(ended);
        remaining.failWaiting(ended);
        // Pumped before the model is reset, so that failed loads and saves finish against a model
        // that still exists. One test below resets it early on purpose.
        pumpEvents();
        model.reset();
    }

    // A load whose every call answers at once.
    void loadedWith(QList<ProviderAccount> listed, QList<BudgetResponse> saved)
    {
        // The lists are captured by value because the automatic answers stay in place after this
        // function returns and also serve later loads, such as the reload after a save. A test
        // that wants to hold a call again has to clear its `autoReply`.
        accounts.autoReply = [listed](const QString &) { return std::optional(listed); };
        budgets.autoReply = [saved](const QString &) { return std::optional(saved); };
        remaining.autoReply = [](const QString &provider) { return std::optional(budgetRemainingOf(provider, 1)); };
        runTask(model->load());
    }

    DeferredCalls<QList<ProviderAccount>> accounts;
    DeferredCalls<QList<BudgetResponse>> budgets;
    DeferredCalls<RemainingResponse> remaining;
    DeferredCalls<BudgetResponse> saves;
    std::unique_ptr<BudgetsModel> model;
};

} // namespace

TEST_F(BudgetsModelTest, ProvidersAreTheConnectionsLowerCasedSortedAndWithoutClaudeOnThisComputer)
{
    EXPECT_TRUE(model->loading()) << "loading before the first load";
    EXPECT_TRUE(model->availableProviders().isEmpty());
    EXPECT_TRUE(model->budgets().isEmpty());

    TaskOutcome<void> outcome;
    auto running = collect(model->load(), outcome);
    // Five connections give three providers: "openai" and "OpenAI" become one after lower-casing,
    // and "claude_agent" takes no limit and is left out. The input is unsorted, so the order
    // checked below is the model's work.
    accounts.calls.last().reply.finish(budgetAccounts({"openai", "OpenAI", "claude_agent", "hermes", "anthropic"}));
    pumpEvents();
    EXPECT_EQ(model->availableProviders(), (QStringList{u8("anthropic"), u8("hermes"), u8("openai")}))
        << "published before the budgets are listed";
    budgets.calls.last().reply.finish({budgetOf("openai", 20), budgetOf("anthropic", 5)});

    // Strictly one usage read at a time, in the providers' order; a failed
    // one leaves its provider without usage.
    ASSERT_TRUE(pumpUntil([&] { return remaining.calls.size() == 1; }));
    EXPECT_EQ(remaining.argsSent(), QStringList{u8("anthropic")});
    remaining.calls.last().reply.finish(budgetRemainingOf(u8("anthropic"), 2));
    ASSERT_TRUE(pumpUntil([&] { return remaining.calls.size() == 2; }));
    EXPECT_EQ(remaining.calls.last().args, u8("hermes"));
    remaining.calls.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return remaining.calls.size() == 3; }));
    // Two of the three reads have ended, one of them in failure, and the load goes on to the last.
    EXPECT_TRUE(model->loading());
    remaining.calls.last().reply.finish(budgetRemainingOf(u8("openai"), 3));
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));

    EXPECT_FALSE(model->loading());
    // "hermes" has no saved limit, so it is among the providers but not among the budgets.
    EXPECT_EQ(model->budgets().keys().size(), 2);
    EXPECT_EQ(model->budgets().value(u8("openai")).amountUsd, 20);
    EXPECT_EQ(model->remaining().value(u8("anthropic")).usageToDateUsd, 2);
    EXPECT_FALSE(model->remaining().contains(u8("hermes")));
    EXPECT_EQ(model->remaining().value(u8("openai")).usageToDateUsd, 3);
}

TEST_F(BudgetsModelTest, WithoutAConnectionThatTakesALimitNoUsageIsAskedAndTheBudgetsStillReplaceTheOldOnes)
{
    // The second list holds the excluded provider in two spellings, which shows that the exclusion
    // looks at the lower-cased name.
    for (const QList<ProviderAccount> &listed :
        {budgetAccounts({}), budgetAccounts({"claude_agent", "CLAUDE_AGENT"})}) {
        // Gives the model a provider, a limit and a usage figure first, so that the load under
        // test has something to replace.
        loadedWith(budgetAccounts({"openai"}), {budgetOf("openai", 20)});
        // Drops the usage read recorded by that first load; otherwise the check for no reads would
        // count it.
        remaining.calls.clear();
        loadedWith(listed, {budgetOf("anthropic", 9)});
        EXPECT_TRUE(model->availableProviders().isEmpty());
        EXPECT_TRUE(remaining.calls.isEmpty());
        EXPECT_EQ(model->budgets().keys(), QStringList{u8("anthropic")});
        EXPECT_TRUE(model->remaining().isEmpty());
        EXPECT_FALSE(model->loading());
    }
}

TEST_F(BudgetsModelTest, AFailedLoadIsLoggedAndKeepsWhatItHadNotReplaced)
{
    loadedWith(budgetAccounts({"openai"}), {budgetOf("openai", 20)});
    LogCapture log("quorell.settings");

    // Without its automatic answer the next accounts call waits, and the test can fail it.
    accounts.autoReply = {};
    TaskOutcome<void> noAccounts;
    auto first = collect(model->load(), noAccounts);
    // The answered call from `loadedWith` is still on record, so the waiting one is the last.
    accounts.calls.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return noAccounts.done; }));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->availableProviders(), QStringList{u8("openai")});

    // The budgets fail: the new providers are shown, the old budgets kept.
    accounts.autoReply = [](const QString &) { return std::optional(budgetAccounts({"anthropic", "openai"})); };
    budgets.autoReply = {};
    TaskOutcome<void> noBudgets;
    auto second = collect(model->load(), noBudgets);
    budgets.calls.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return noBudgets.done; }));
    EXPECT_EQ(model->availableProviders(), (QStringList{u8("anthropic"), u8("openai")}));
    // The providers were replaced before the budgets failed, while the limits and usage from the
    // first load remain. A failed load can therefore leave new providers beside older figures.
    EXPECT_EQ(model->budgets().value(u8("openai")).amountUsd, 20);
    EXPECT_TRUE(model->remaining().contains(u8("openai")));
    EXPECT_FALSE(model->loading());
    // Two lines for two failed loads: the text is the same whether the accounts or the budgets
    // could not be read.
    EXPECT_EQ(log.lines(), QStringList(2, u8("❌ Failed to load budgets"))) << "the error itself is not written";
}

TEST_F(BudgetsModelTest, ALoadOvertakenByANewerOneChangesNothingWhetherItSucceedsOrFails)
{
    for (const bool olderFails : {false, true}) {
        SCOPED_TRACE(olderFails ? "the older load fails" : "the older load succeeds");
        // The fixture serves both passes, so calls and automatic answers are cleared to let the
        // indexes below start from zero again.
        accounts.calls.clear();
        budgets.calls.clear();
        remaining.calls.clear();
        accounts.autoReply = {};
        budgets.autoReply = {};
        remaining.autoReply = {};
        TaskOutcome<void> older;
        TaskOutcome<void> newer;
        auto olderRun = collect(model->load(), older);
        // Both loads now wait for their accounts: index 0 belongs to the older one and index 1 to
        // the newer.
        auto newerRun = collect(model->load(), newer);
        accounts.calls[1].reply.finish(budgetAccounts({"openai"}));
        ASSERT_TRUE(pumpUntil([&] { return budgets.calls.size() == 1; }));
        budgets.calls[0].reply.finish({budgetOf("openai", 20)});
        ASSERT_TRUE(pumpUntil([&] { return remaining.calls.size() == 1; }));
        remaining.calls[0].reply.finish(budgetRemainingOf(u8("openai"), 4));
        // The newer load is finished completely before the older one gets its first answer, so a
        // change after this point could only come from the older load.
        ASSERT_TRUE(pumpUntil([&] { return newer.done; }));
        EXPECT_FALSE(model->loading());

        if (olderFails) {
            accounts.calls[0].reply.fail(std::make_exception_ptr(SampleError()));
        } else {
            // A different provider from the newer load's, so that applying this stale answer would
            // show.
            accounts.calls[0].reply.finish(budgetAccounts({"anthropic"}));
        }
        ASSERT_TRUE(pumpUntil([&] { return older.done; }));
        EXPECT_EQ(budgets.calls.size(), 1) << "an overtaken load stops before it lists the budgets";
        EXPECT_EQ(model->availableProviders(), QStringList{u8("openai")});
        EXPECT_EQ(model->budgets().value(u8("openai")).amountUsd, 20);
        EXPECT_EQ(model->remaining().value(u8("openai")).usageToDateUsd, 4);
        EXPECT_FALSE(model->loading());
    }
}

TEST_F(BudgetsModelTest, TheEditorOpensFilledFromTheSavedLimitAndKeepsItsTextWhenClosed)
{
    loadedWith(budgetAccounts({"anthropic", "openai"}), {budgetOf("openai", 12.5, true)});
    model->beginEdit(u8("openai"));
    EXPECT_EQ(model->editingProvider(), u8("openai"));
    // The saved amount is written with two decimals, so 12.5 opens as "12.50".
    EXPECT_EQ(model->editAmount(), u8("12.50"));
    EXPECT_TRUE(model->editHardCap());

    model->beginEdit(u8("anthropic"));
    EXPECT_EQ(model->editingProvider(), u8("anthropic")) << "one editor: it moves";
    // This provider has no saved limit, so the fields are emptied instead of keeping what was
    // filled in for "openai".
    EXPECT_EQ(model->editAmount(), QString());
    EXPECT_FALSE(model->editHardCap());

    model->setEditAmount(u8("7"));
    model->setEditHardCap(true);
    // Closing only ends the session; the fields are filled anew when an editor opens, not cleared
    // when it closes.
    model->cancelEdit();
    EXPECT_EQ(model->editingProvider(), std::nullopt);
    EXPECT_EQ(model->editAmount(), u8("7"));
    EXPECT_TRUE(model->editHardCap());
}

TEST_F(BudgetsModelTest, OnlyAFiniteNumberAboveZeroIsSaved)
{
    // A leading plus, a point with digits on just one side and an exponent are accepted, so
    // "2.5E-1" gives 0.25. Surrounding blanks, a line end, commas, hexadecimal and words are
    // refused instead of being trimmed or read in part. "1e999" is well formed but exceeds the
    // range of a double, so it fails the rule that the amount is finite.
    const struct
    {
        const char *typed;
        std::optional<double> saved;
    } cases[] = {
        {"50", 50},
        {"50.00", 50},
        {"+50", 50},
        {"0.5", 0.5},
        {".5", 0.5},
        {"5.", 5},
        {"1e2", 100},
        {"2.5E-1", 0.25},
        {" 50", std::nullopt},
        {"50 ", std::nullopt},
        {"50\n", std::nullopt},
        {"50,00", std::nullopt},
        {"0", std::nullopt},
        {"0.00", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1e999", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1,000", std::nullopt},
        {"\xd9\xa5", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BudgetsModel::parsedAmount(u8(c.typed)), c.saved) << c.typed;

    loadedWith(budgetAccounts({"openai"}), {});
    model->beginEdit(u8("openai"));
    for (const char *refused : {" 50", "50,00", "0", "1e999", ""}) {
        model->setEditAmount(u8(refused));
        // The task ends although nothing answers a save here, because a refused amount stops it
        // before the call is made.
        runTask(model->save(u8("openai")));
    }
    EXPECT_TRUE(saves.calls.isEmpty());
    EXPECT_EQ(model->editingProvider(), u8("openai")) << "the editor stays open";
    EXPECT_FALSE(model->saving());
}

TEST_F(BudgetsModelTest, ASaveSendsTheEditorsValuesThenReloadsWhileStillSaving)
{
    loadedWith(budgetAccounts({"openai"}), {});
    model->beginEdit(u8("openai"));
    model->setEditAmount(u8("50.00"));
    model->setEditHardCap(true);
    TaskOutcome<void> outcome;
    auto running = collect(model->save(u8("openai")), outcome);
    // Set as soon as the save starts, before an answer and without the loop being pumped.
    EXPECT_TRUE(model->saving());
    ASSERT_EQ(saves.calls.size(), 1);
    // The typed "50.00" is sent as the number 50, so its written form does not reach the server.
    EXPECT_EQ(saves.calls.last().args, u8(R"({"provider":"openai","amount_usd":50,"hard_cap":true})"));

    // Takes away the answer that `loadedWith` left in place, so that the reload stops at its first
    // call and the state in between can be seen.
    accounts.autoReply = {};
    saves.calls.last().reply.finish(budgetOf("openai", 50, true));
    // One accounts call is from the first load and the second from the reload.
    ASSERT_TRUE(pumpUntil([&] { return accounts.calls.size() == 2; }));
    EXPECT_EQ(model->editingProvider(), std::nullopt);
    EXPECT_TRUE(model->loading()) << "the reload after the save";
    EXPECT_TRUE(model->saving()) << "saving until the reload ends";
    // The answer left by `loadedWith` is an empty list, and a reload replaces the budgets, so the
    // list has to contain the new limit for it to be found below.
    budgets.autoReply = [](const QString &) { return std::optional(QList{budgetOf("openai", 50, true)}); };
    accounts.calls.last().reply.finish(budgetAccounts({"openai"}));
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_FALSE(model->saving());
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(model->budgets().value(u8("openai")).hardCap);
}

TEST_F(BudgetsModelTest, ALateSaveLeavesAnEditorOpenedMeanwhileAndAFailedOneLeavesItsOwn)
{
    loadedWith(budgetAccounts({"anthropic", "openai"}), {});
    model->beginEdit(u8("openai"));
    model->setEditAmount(u8("50"));
    TaskOutcome<void> saved;
    auto first = collect(model->save(u8("openai")), saved);
    // Closing the editor does not withdraw the save that has already been sent.
    model->cancelEdit();
    model->beginEdit(u8("anthropic"));
    saves.calls.last().reply.finish(budgetOf("openai", 50));
    ASSERT_TRUE(pumpUntil([&] { return saved.done; }));
    // A finished save closes the editor only if it is still open for the provider that was saved;
    // otherwise it would take away the one opened since.
    EXPECT_EQ(model->editingProvider(), u8("anthropic"));
    EXPECT_EQ(accounts.calls.size(), 2) << "the lists reload";

    LogCapture log("quorell.settings");
    model->setEditAmount(u8("9"));
    TaskOutcome<void> failed;
    auto second = collect(model->save(u8("anthropic")), failed);
    saves.calls.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    EXPECT_EQ(log.lines(), QStringList{u8("❌ Failed to save budget")});
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(model->editingProvider(), u8("anthropic"));
    // The refused save keeps both the session and the typed amount, so the user can try again
    // without retyping.
    EXPECT_EQ(model->editAmount(), u8("9"));
    EXPECT_EQ(accounts.calls.size(), 2) << "no reload after a failure";
}

TEST_F(BudgetsModelTest, AModelGoneWhileItsSaveIsOnTheWireEndsQuietly)
{
    loadedWith(budgetAccounts({"openai"}), {});
    model->beginEdit(u8("openai"));
    model->setEditAmount(u8("5"));
    TaskOutcome<void> outcome;
    auto running = collect(model->save(u8("openai")), outcome);
    // The save is suspended on its answer when the model is destroyed, so its task resumes without
    // one.
    model.reset();
    saves.calls.last().reply.finish(budgetOf("openai", 5));
    // The task still has to run to its end: a caller waiting for it would otherwise hang.
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    // The one call is from `loadedWith`; the reload that normally follows a successful save is
    // skipped.
    EXPECT_EQ(accounts.calls.size(), 1) << "no reload for a model that went";
}
