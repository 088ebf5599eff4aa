// The connections, catalogues and Claude allowances an agent picker reads:
// last-started loads win, and catalogues never cross a change of session.

#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/agents/AgentModelChoicesFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorell::test {
namespace {

// Reduces the models to their ids in order, so that a failed comparison prints something readable.
QStringList choicesModelIds(const QList<ModelMetadata> &models)
{
    QStringList ids;
    for (const ModelMetadata &model : models)
        ids.append(model.id);
    return ids;
}

QStringList choicesAccountIds(const QList<ProviderAccount> &accounts)
{
    QStringList ids;
    for (const ProviderAccount &account : accounts)
        ids.append(account.id);
    return ids;
}

// Joins the gtest fixture with the deferred calls. A test starts a load with collect(), answers
// its calls by index, and reads the TaskOutcome.
class AgentModelChoicesTest : public ::testing::Test, public AgentModelChoicesFixture
{
protected:
    void TearDown() override
    {
        // The waiting calls are failed while the choices still exist, and the pump then lets the
        // resumed coroutines finish before the members are destroyed.
        failEverythingWaiting();
        pumpEvents();
    }

    // A model read answered at once with status.
    bool readWith(const ProviderInitializationStatus &status, const char *accountId = "a1")
    {
        // The reply lambda holds its own copy of the status and answers every status call during
        // this one read.
        statuses.autoReply = [status](const QString &) { return std::optional(status); };
        const bool current = runTask(choices->loadModels(u8(accountId)));
        // Without an automatic reply, later status calls wait for the test again.
        statuses.autoReply = nullptr;
        return current;
    }

    // Keeps the started tasks for the length of the test, since a test goes on while its loads are
    // still suspended.
    std::vector<QCoro::Task<void>> running;
};

TEST_F(AgentModelChoicesTest, StartsEmptyAndHoldsNoCatalogueBeforeAnyRead)
{
    EXPECT_TRUE(choices->list().accounts.isEmpty());
    EXPECT_EQ(choices->wyrleName(), u8("this wyrle"));
    EXPECT_FALSE(choices->accountsLoaded());
    EXPECT_FALSE(choices->hasCatalog(u8("a1")));
    EXPECT_TRUE(choices->models(u8("a1")).isEmpty());
    EXPECT_FALSE(choices->account(std::nullopt));
    EXPECT_FALSE(choices->claudeToolsAllowance(u8("w1"), u8("a1")));
}

TEST_F(AgentModelChoicesTest, AnAccountLoadTakesTheConnectionsTheOnesOnHereAndTheWyrleName)
{
    TaskOutcome<void> outcome;
    running.push_back(collect(choices->loadAccounts(u8("w1")), outcome));
    // The wyrle's connections are asked for before the account list has been answered, so the two
    // fetches run side by side.
    ASSERT_EQ(wyrleAccounts.argsSent(), QStringList{u8("w1")});
    accountLists.calls[0].reply.finish(
        {choicesAccount("a2", "openai", "Work"), choicesAccount("a1", "anthropic", "Home")});
    // One of the two answers is not enough; the load ends when both are in.
    EXPECT_FALSE(outcome.done);
    // "ghost" names no account: it is kept, and ignored by every reader.
    wyrleAccounts.calls[0].reply.finish(choicesOnHere({u8("a1"), u8("ghost")}, {u8("a2")}));
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.errorType.isEmpty());
    // The accounts keep the order of the reply, a2 before a1, and are not sorted.
    EXPECT_EQ(choicesAccountIds(choices->list().accounts), (QStringList{u8("a2"), u8("a1")}));
    EXPECT_EQ(choicesAccountIds(choices->list().onHereAccounts()), QStringList{u8("a1")});
    EXPECT_EQ(choices->wyrleName(), u8("Studio"));
    EXPECT_TRUE(choices->accountsLoaded());
    EXPECT_EQ(choices->account(u8("a1"))->displayName, u8("Home"));

    // A wyrle the store does not hold keeps the generic name.
    accountLists.autoReply = [](const QString &) { return std::optional(QList<ProviderAccount>()); };
    wyrleAccounts.autoReply = [](const QString &) { return std::optional(WyrleProviderAccounts()); };
    runTask(choices->loadAccounts(u8("elsewhere")));
    EXPECT_EQ(choices->wyrleName(), u8("this wyrle"));
    EXPECT_TRUE(choices->accountsLoaded());
}

TEST_F(AgentModelChoicesTest, OfOverlappingAccountLoadsTheLastStartedWinsEvenWhenItFails)
{
    // A first complete load stores "old", which gives the overlapping loads below something to
    // leave in place. It uses up call 0 of both queues, so the overlapping ones are calls 1 and 2.
    accountLists.autoReply = [](const QString &) {
        return std::optional(QList<ProviderAccount>{choicesAccount("old", "openai", "Old")});
    };
    wyrleAccounts.autoReply = [](const QString &) { return std::optional(choicesOnHere({u8("old")})); };
    runTask(choices->loadAccounts(u8("w1")));
    accountLists.autoReply = nullptr;
    wyrleAccounts.autoReply = nullptr;

    TaskOutcome<void> first;
    TaskOutcome<void> second;
    running.push_back(collect(choices->loadAccounts(u8("w1")), first));
    running.push_back(collect(choices->loadAccounts(u8("w1")), second));
    // The later load fails first; the earlier one's success is then stale too.
    accountLists.calls[2].reply.fail(choicesHttpError(500));
    // The failure is not passed on at once, because the load first cancels its wyrle fetch and
    // waits for that to end. Hence the pump.
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_EQ(second.errorType, u8("APIError"));
    accountLists.calls[1].reply.finish({choicesAccount("new", "openai", "New")});
    wyrleAccounts.calls[1].reply.finish(choicesOnHere({u8("new")}));
    ASSERT_TRUE(first.done);
    // An overtaken load ends without an error; its result is simply dropped.
    EXPECT_TRUE(first.errorType.isEmpty());
    // Neither load stored anything: the later one failed, and the earlier one was stale by the
    // time it succeeded.
    EXPECT_EQ(choicesAccountIds(choices->list().accounts), QStringList{u8("old")});
}

TEST_F(AgentModelChoicesTest, AFailedConnectionListCancelsTheWyrleFetchAndFailsWithItsOwnError)
{
    TaskOutcome<void> outcome;
    running.push_back(collect(choices->loadAccounts(u8("w1")), outcome));
    accountLists.calls[0].reply.fail(choicesHttpError(401));
    // The wyrle's fetch is cancelled and awaited before the load fails.
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.errorType, u8("APIError"));
    // No waiter left on the reply shows that the cancelled fetch was really abandoned and does not
    // linger.
    EXPECT_EQ(wyrleAccounts.calls[0].reply.waiters(), 0);
    EXPECT_FALSE(choices->accountsLoaded());

    // The wyrle fetch's own failure fails the load too.
    accountLists.autoReply = [](const QString &) { return std::optional(QList<ProviderAccount>()); };
    TaskOutcome<void> again;
    running.push_back(collect(choices->loadAccounts(u8("w1")), again));
    // Index 1, because the cancelled fetch of the first load was call 0.
    wyrleAccounts.calls[1].reply.fail(choicesHttpError(404));
    ASSERT_TRUE(again.done);
    EXPECT_EQ(again.errorType, u8("APIError"));
    EXPECT_FALSE(choices->accountsLoaded());
}

TEST_F(AgentModelChoicesTest, AStatusIsTakenOnlyWhenItsCatalogueIsCompleteOrUnmarkedWithModels)
{
    // The starting state for the table below: two models, a verified catalogue and m2 as the
    // recommendation.
    ASSERT_TRUE(readWith(choicesStatus("a1", {choicesModel("m1"), choicesModel("m2")}, true, u8("m2"))));
    ASSERT_EQ(choicesModelIds(choices->models(u8("a1"))), (QStringList{u8("m1"), u8("m2")}));
    ASSERT_TRUE(choices->verifiedCatalogs().contains(u8("a1")));
    ASSERT_EQ(choices->recommendedModels().value(u8("a1")), u8("m2"));

    // The rows run in order on the same choices. The first three must leave the starting state
    // alone, the fourth replaces it with m3, and the fifth empties what the fourth stored.
    struct Case
    {
        const char *what;
        ProviderInitializationStatus status;
        QStringList models;
        bool verified;
        std::optional<QString> recommended;
    };
    const QList<Case> cases{
        {"marked incomplete: everything stays", choicesStatus("a1", {choicesModel("x")}, false, u8("x")),
            {u8("m1"), u8("m2")}, true, u8("m2")},
        {"unmarked and empty: everything stays", choicesStatus("a1", {}, std::nullopt), {u8("m1"), u8("m2")}, true,
            u8("m2")},
        {"another account's status is ignored", choicesStatus("a9", {choicesModel("x")}, true), {u8("m1"), u8("m2")},
            true, u8("m2")},
        {"unmarked with models: stored, no longer verified, no recommendation",
            choicesStatus("a1", {choicesModel("m3")}, std::nullopt), {u8("m3")}, false, std::nullopt},
        {"complete and empty: an empty verified catalogue", choicesStatus("a1", {}, true), {}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The answer tells whether the read was still current, not whether it stored something, so
        // it is true for the ignored statuses too.
        EXPECT_TRUE(readWith(c.status));
        EXPECT_EQ(choicesModelIds(choices->models(u8("a1"))), c.models);
        EXPECT_EQ(choices->verifiedCatalogs().contains(u8("a1")), c.verified);
        EXPECT_EQ(choices->recommendedModels().contains(u8("a1"))
                ? std::optional(choices->recommendedModels()[u8("a1")])
                : std::nullopt,
            c.recommended);
    }
    // After the last row the catalogue is empty but still held. "No models" and "not read yet" are
    // different states, and hasCatalog() tells them apart.
    EXPECT_TRUE(choices->hasCatalog(u8("a1")));
}

TEST_F(AgentModelChoicesTest, AFailedStatusFetchAnswersCurrentAndKeepsTheCatalogue)
{
    ASSERT_TRUE(readWith(choicesStatus("a1", {choicesModel("m1")}, true)));
    // An empty optional means no automatic answer, so the next status call waits and can be failed
    // by hand.
    statuses.autoReply = [](const QString &) -> std::optional<ProviderInitializationStatus> { return std::nullopt; };
    TaskOutcome<bool> outcome;
    running.push_back(collect(choices->loadModels(u8("a1")), outcome));
    statuses.calls.last().reply.fail(choicesHttpError(500));
    ASSERT_TRUE(outcome.done);
    // A failed fetch does not make the read stale: the session is the same and no newer read was
    // started.
    EXPECT_EQ(outcome.value, true);
    EXPECT_EQ(choicesModelIds(choices->models(u8("a1"))), QStringList{u8("m1")});
}

TEST_F(AgentModelChoicesTest, HiddenModelsLeaveThePickerUnlessKept)
{
    // Two models are hidden so that the test can tell keeping one of them from showing them all.
    ASSERT_TRUE(readWith(choicesStatus("a1",
        {choicesModel("m1"), choicesModel("secret", std::nullopt, true), choicesModel("old", std::nullopt, true)},
        true)));
    EXPECT_EQ(choicesModelIds(choices->pickerModels(u8("a1"), std::nullopt)), QStringList{u8("m1")});
    // The second argument names a model to keep although it is hidden. "old" comes back, while
    // "secret" stays out.
    EXPECT_EQ(choicesModelIds(choices->pickerModels(u8("a1"), u8("old"))), (QStringList{u8("m1"), u8("old")}));
    // The metadata reader still sees hidden models.
    EXPECT_TRUE(choices->modelMetadata(u8("a1"), u8("secret")));
    // Without an account there is no catalogue to look in, even for an id that exists elsewhere.
    EXPECT_FALSE(choices->modelMetadata(std::nullopt, u8("m1")));
}

TEST_F(AgentModelChoicesTest, CataloguesOfAnotherSessionAreNeverShown)
{
    ASSERT_TRUE(readWith(choicesStatus("a1", {choicesModel("m1")}, true, u8("m1"))));

    // Signed out: the readers show nothing, though the catalogue is still held.
    session.reset();
    // These readers compare the present session with the one the catalogue was read in, whereas
    // modelsByAccount() shows what is stored without that check.
    EXPECT_TRUE(choices->models(u8("a1")).isEmpty());
    EXPECT_FALSE(choices->hasCatalog(u8("a1")));
    EXPECT_FALSE(choices->modelMetadata(u8("a1"), u8("m1")));
    EXPECT_TRUE(choices->modelsByAccount().contains(u8("a1")));

    // A read while nobody is signed in empties them and asks nothing.
    EXPECT_FALSE(runTask(choices->loadModels(u8("a1"))));
    EXPECT_TRUE(choices->modelsByAccount().isEmpty());
    EXPECT_TRUE(choices->recommendedModels().isEmpty());
    EXPECT_TRUE(choices->verifiedCatalogs().isEmpty());
    // The single call is the one from readWith() above; the read without a session sent none.
    EXPECT_EQ(statuses.calls.size(), 1);

    // The same user in a new session generation is another session.
    session = SessionIdentity{.firebaseUserID = u8("uid-1"), .sessionGeneration = 1};
    ASSERT_TRUE(readWith(choicesStatus("a1", {choicesModel("m1")}, true)));
    // The user stays the same and the generation alone changes, which is enough to hide the
    // catalogue.
    session->sessionGeneration = 2;
    EXPECT_FALSE(choices->hasCatalog(u8("a1")));
}

TEST_F(AgentModelChoicesTest, AReadOvertakenBySessionCancellationOrANewerReadStoresNothing)
{
    // Each row interrupts a read in its own way between the request and the reply; the
    // expectations are the same for all four.
    struct Case
    {
        const char *what;
        std::function<void(AgentModelChoicesTest &, CancellationSource &)> interrupt;
    };
    const QList<Case> cases{
        {"signed out", [](AgentModelChoicesTest &t, CancellationSource &) { t.session.reset(); }},
        {"new session generation",
            [](AgentModelChoicesTest &t, CancellationSource &) { t.session->sessionGeneration += 1; }},
        {"another user",
            [](AgentModelChoicesTest &t, CancellationSource &) { t.session->firebaseUserID = u8("uid-2"); }},
        {"cancelled", [](AgentModelChoicesTest &, CancellationSource &source) { source.cancel(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        session = SessionIdentity{.firebaseUserID = u8("uid-1"), .sessionGeneration = 1};
        // New choices for each row, so that an empty catalogue at the end is this row's doing. The
        // queues belong to the fixture and keep growing, which is why the calls are taken with
        // last().
        choices = std::make_unique<AgentModelChoices>(dependencies());
        CancellationSource source;
        TaskOutcome<bool> outcome;
        running.push_back(collect(choices->loadModels(u8("a1"), source.token()), outcome));
        ASSERT_FALSE(statuses.calls.isEmpty());
        EXPECT_EQ(statuses.calls.last().args, u8("a1 as uid-1"));
        EXPECT_TRUE(reads.last().isCurrent());
        c.interrupt(*this, source);
        // isCurrent() is worked out when it is asked, so it turns false at once, before any reply
        // has come.
        EXPECT_FALSE(reads.last().isCurrent());
        // The reply is a complete catalogue that would be stored if the read were still current,
        // so an empty map proves that it was refused.
        statuses.calls.last().reply.finish(choicesStatus("a1", {choicesModel("m1")}, true));
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, std::optional(false));
        EXPECT_TRUE(choices->modelsByAccount().isEmpty());
    }

    // Two reads of one account: only the later-started one stores.
    session = SessionIdentity{.firebaseUserID = u8("uid-1"), .sessionGeneration = 1};
    TaskOutcome<bool> earlier;
    TaskOutcome<bool> later;
    running.push_back(collect(choices->loadModels(u8("a1")), earlier));
    running.push_back(collect(choices->loadModels(u8("a1")), later));
    // The rows above have already added calls, so the two reads are found from the end of the
    // queue.
    const qsizetype base = statuses.calls.size() - 2;
    // The later read is answered first. A rule of "last reply wins" would then leave "old" in
    // place, while "last started wins" keeps "new".
    statuses.calls[base + 1].reply.finish(choicesStatus("a1", {choicesModel("new")}, true));
    statuses.calls[base].reply.finish(choicesStatus("a1", {choicesModel("old")}, true));
    EXPECT_EQ(earlier.value, std::optional(false));
    EXPECT_EQ(later.value, std::optional(true));
    EXPECT_EQ(choicesModelIds(choices->models(u8("a1"))), QStringList{u8("new")});
}

TEST_F(AgentModelChoicesTest, ARefreshAsksTheBackendFirstAndReadsOnWhenItFails)
{
    TaskOutcome<bool> outcome;
    running.push_back(collect(choices->refreshModels(u8("a1")), outcome));
    ASSERT_EQ(refreshes.argsSent(), QStringList{u8("a1 as uid-1")});
    // The status is not asked for while the refresh is still running, since it could still
    // describe the catalogue from before.
    EXPECT_TRUE(statuses.calls.isEmpty());
    // A failed refresh is not fatal: the status is read all the same, and the outcome is that of
    // the status read.
    refreshes.calls[0].reply.fail(choicesHttpError(502));
    ASSERT_EQ(statuses.argsSent(), QStringList{u8("a1 as uid-1")});
    statuses.calls[0].reply.finish(choicesStatus("a1", {choicesModel("m1")}, true));
    EXPECT_EQ(outcome.value, std::optional(true));
    EXPECT_TRUE(choices->hasCatalog(u8("a1")));

    // A refresh overtaken while the backend refreshes reads no status.
    TaskOutcome<bool> overtaken;
    running.push_back(collect(choices->refreshModels(u8("a1")), overtaken));
    // The session changes while the refresh waits, so the check has to come after the refresh and
    // before the status call.
    session->sessionGeneration = 5;
    refreshes.calls[1].reply.finish();
    EXPECT_EQ(overtaken.value, std::optional(false));
    // Still the one call from the first refresh.
    EXPECT_EQ(statuses.calls.size(), 1);
}

TEST_F(AgentModelChoicesTest, TheCatalogueLoopReadsOneAfterAnotherAndStopsWhenToldOrWhenTheSessionChanges)
{
    // One account already has a catalogue in this session, so the loop has something to pass over
    // when it wants only the missing ones.
    ASSERT_TRUE(readWith(choicesStatus("held", {choicesModel("m1")}, true), "held"));
    QStringList loaded;
    bool current = true;
    // Each load notes its account and then waits in the refresh queue, which lets the test stop
    // the loop between two accounts.
    const auto load = [&](QString accountId) -> QCoro::Task<void> {
        loaded.append(accountId);
        return refreshes.take(accountId, {});
    };

    TaskOutcome<void> outcome;
    running.push_back(collect(
        choices->loadCatalogs(
            {u8("a"), u8("skip"), u8("held"), u8("b"), u8("c")}, u8("skip"), true, [&] { return current; }, load),
        outcome));
    // The loop is sequential: with the load of "a" still waiting, nothing else has been started.
    EXPECT_EQ(loaded, QStringList{u8("a")});
    refreshes.calls.last().reply.finish();
    // "held" is read already in this session; b is next.
    EXPECT_EQ(loaded, (QStringList{u8("a"), u8("b")}));
    // The condition is changed before the load of "b" ends, so the loop finds it false before it
    // gets to "c".
    current = false;
    refreshes.calls.last().reply.finish();
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(loaded, (QStringList{u8("a"), u8("b")}));

    // Without onlyMissing the held one is read again; a new session ends the loop.
    loaded.clear();
    current = true;
    TaskOutcome<void> again;
    running.push_back(collect(choices->loadCatalogs(
                                  {u8("held"), u8("b")}, std::nullopt, false, [&] { return current; }, load),
        again));
    EXPECT_EQ(loaded, QStringList{u8("held")});
    // The caller's own condition still says true here; the change of user alone ends the loop
    // before "b".
    session->firebaseUserID = u8("uid-2");
    refreshes.calls.last().reply.finish();
    ASSERT_TRUE(again.done);
    EXPECT_EQ(loaded, QStringList{u8("held")});

    // Nobody signed in, or nothing to read: load is never called.
    loaded.clear();
    // An empty list ends the loop at once, even with a session present.
    runTask(choices->loadCatalogs(
        {}, std::nullopt, false, [] { return true; }, load));
    session.reset();
    runTask(choices->loadCatalogs(
        {u8("a")}, std::nullopt, false, [] { return true; }, load));
    EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(AgentModelChoicesTest, ClaudeToolsKeepTheLastStartedReadAndTakeA404AsNothingAllowed)
{
    ClaudeToolsAllowance open;
    // An allowance that differs from the empty one in two fields, so that a wrong overwrite shows
    // in the comparison.
    open.dontAsk = true;
    open.networkHosts = {u8("example.com")};

    TaskOutcome<void> first;
    TaskOutcome<void> second;
    running.push_back(collect(choices->loadClaudeTools(u8("w1"), u8("mac")), first));
    running.push_back(collect(choices->loadClaudeTools(u8("w1"), u8("mac")), second));
    ASSERT_EQ(claudeTools.argsSent(), (QStringList{u8("w1/mac"), u8("w1/mac")}));
    // The replies come in reverse order of the starts. The empty allowance of the first read
    // arrives last and must not replace the open one.
    claudeTools.calls[1].reply.finish(open);
    claudeTools.calls[0].reply.finish(ClaudeToolsAllowance());
    EXPECT_TRUE(first.done && second.done);
    EXPECT_EQ(choices->claudeToolsAllowance(u8("w1"), u8("mac")), std::optional(open));
    // Allowances are kept by wyrle and account together, so the same account in another wyrle has
    // none.
    EXPECT_FALSE(choices->claudeToolsAllowance(u8("w2"), u8("mac")));

    // Any failure but a 404 keeps what was there.
    TaskOutcome<void> failing;
    running.push_back(collect(choices->loadClaudeTools(u8("w1"), u8("mac")), failing));
    claudeTools.calls[2].reply.fail(choicesHttpError(500));
    // The failure is not passed to the caller: the task ends normally and the earlier allowance
    // stays.
    EXPECT_TRUE(failing.done && failing.errorType.isEmpty());
    EXPECT_EQ(choices->claudeToolsAllowance(u8("w1"), u8("mac")), std::optional(open));

    TaskOutcome<void> missing;
    running.push_back(collect(choices->loadClaudeTools(u8("w1"), u8("mac")), missing));
    claudeTools.calls[3].reply.fail(choicesHttpError(404));
    // A 404 counts as an answer, not as a failure, so it replaces the open allowance with one that
    // allows nothing.
    EXPECT_EQ(choices->claudeToolsAllowance(u8("w1"), u8("mac")), std::optional(ClaudeToolsAllowance::none()));
}

TEST_F(AgentModelChoicesTest, TurningOnAddsTheConnectionHereOnlyWhenTheRequestSucceeds)
{
    accountLists.autoReply = [](const QString &) {
        return std::optional(QList<ProviderAccount>{choicesAccount("a1", "openai", "Work")});
    };
    // The wyrle's list comes back empty on every read, so a connection that is on at the end can
    // only have been added by turnOn() itself.
    wyrleAccounts.autoReply = [](const QString &) { return std::optional(choicesOnHere({})); };
    runTask(choices->loadAccounts(u8("w1")));

    TaskOutcome<void> failed;
    running.push_back(collect(choices->turnOn(u8("a1"), u8("w1")), failed));
    // turnOn() takes the account first and the wyrle second, while the dependency gets them the
    // other way round and records "w1/a1".
    ASSERT_EQ(turnOns.argsSent(), QStringList{u8("w1/a1")});
    turnOns.calls[0].reply.fail(choicesHttpError(403));
    EXPECT_EQ(failed.errorType, u8("APIError"));
    // The connection is added after the request has succeeded, not ahead of it, so a refusal
    // leaves nothing to take back.
    EXPECT_TRUE(choices->list().onHereAccounts().isEmpty());

    // For a call without a result the optional holds an exception pointer: a null pointer inside
    // means success, while an empty optional would leave the call waiting.
    turnOns.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
    runTask(choices->turnOn(u8("a1"), u8("w1")));
    EXPECT_EQ(choicesAccountIds(choices->list().onHereAccounts()), QStringList{u8("a1")});
}

} // namespace
} // namespace quorell::test
