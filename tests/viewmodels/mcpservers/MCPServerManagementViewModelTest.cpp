// The MCP servers list: which load may publish, the spinner over overlapping
// loads, removals that loads in flight must not undo, the test outcome and
// the check after adding a server.

#include "viewmodels/mcpservers/MCPServerManagementViewModel.h"

#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "services/mcpservers/MCPServerManaging.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// Every backend call held until the test answers or fails it, in any order.
class HeldMCPServers final : public MCPServerManaging
{
public:
    // One recorded request: what was asked for, the token that can cancel it and the completion
    // the caller is waiting on.
    template <typename T>
    struct Call
    {
        QString serverId;
        CancellationToken token;
        SharedCompletion<T> reply;
    };

    // Kept in call order, so an index names the nth request since the list was last cleared.
    QList<Call<QList<MCPServer>>> lists;
    QList<Call<MCPTestResult>> tests;
    QList<Call<void>> removals;

    QCoro::Task<QList<MCPServer>> list(CancellationToken token) override { return hold(lists, {}, token); }
    QCoro::Task<MCPTestResult> test(QString serverId, CancellationToken token) override
    {
        return hold(tests, serverId, token);
    }
    QCoro::Task<void> remove(QString serverId, CancellationToken token) override
    {
        return hold(removals, serverId, token);
    }

    // The call must already have been recorded. Pumping afterwards lets the waiting coroutine
    // resume, so the model has usually reacted by the time this returns.
    void answerList(qsizetype index, const QList<MCPServer> &servers)
    {
        lists[index].reply.finish(servers);
        pumpEvents();
    }
    void answerTest(qsizetype index, const QString &status)
    {
        tests[index].reply.finish(MCPTestResult{.status = status});
        pumpEvents();
    }
    // Takes the call itself rather than an index, so one helper serves all three lists. Without an
    // explicit error it throws a sample one into the waiting caller.
    template <typename T>
    static void failCall(Call<T> &call, std::exception_ptr error = std::make_exception_ptr(SampleError()))
    {
        call.reply.fail(std::move(error));
        pumpEvents();
    }

private:
    template <typename T>
    static QCoro::Task<T> hold(QList<Call<T>> &calls, QString serverId, CancellationToken token)
    {
        // The copy stored in the list and this local one share their state, so finishing the
        // stored copy wakes the wait below. The coroutine waits on its own copy, which lets a test
        // clear the list without pulling the completion away.
        const SharedCompletion<T> reply;
        // QCoro tasks start running at once, so the call is recorded before the caller gets its
        // task back. Tests can therefore check the lists right after starting an action, without
        // pumping.
        calls.append({std::move(serverId), token, reply});
        co_return co_await reply.wait(token);
    }
};

// The default name matters to the test of a failed check, whose sentence quotes "Docs".
MCPServer mcpServer(const char *id, const char *name = "Docs")
{
    return MCPServer{.id = u8(id), .name = u8(name), .serverUrl = u8("https://mcp.example.test")};
}

QStringList mcpServerIds(const QList<MCPServer> &servers)
{
    QStringList ids;
    for (const MCPServer &server : servers)
        ids.append(server.id);
    return ids;
}

const QString kMCPLoadFailed = u8("MCP servers couldn't load. Try again later.");

class MCPServerManagementViewModelTest : public ::testing::Test
{
protected:
    // A finished first load of the given servers.
    void loaded(const QList<MCPServer> &list)
    {
        TaskOutcome<void> outcome;
        auto running = collect(model->load(), outcome);
        // The load just started is the last in the list, however many ran before it.
        backend.answerList(backend.lists.size() - 1, list);
        // A fatal failure leaves this helper but not the test that called it.
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    }

    HeldMCPServers backend;
    // Declared after the backend it is built on, so it is destroyed first and the backend is still
    // there while it goes.
    std::unique_ptr<MCPServerManagementViewModel> model = std::make_unique<MCPServerManagementViewModel>(backend);
};

} // namespace

TEST_F(MCPServerManagementViewModelTest, ALoadPublishesAndAFailedOneKeepsTheListWithItsSentence)
{
    EXPECT_TRUE(model->isLoading()) << "the spinner shows before the first load";
    EXPECT_TRUE(model->servers().isEmpty());

    loaded({mcpServer("a"), mcpServer("b")});
    EXPECT_EQ(mcpServerIds(model->servers()), (QStringList{u8("a"), u8("b")}));
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->errorMessage(), std::nullopt);

    // A cancelled request is a failure like any other.
    TaskOutcome<void> failing;
    auto running = collect(model->load(), failing);
    EXPECT_TRUE(model->isLoading());
    // Index 1, because the load in the helper above took index 0.
    HeldMCPServers::failCall(backend.lists[1], std::make_exception_ptr(Cancelled()));
    ASSERT_TRUE(failing.done);
    EXPECT_EQ(mcpServerIds(model->servers()), (QStringList{u8("a"), u8("b")}));
    EXPECT_EQ(model->errorMessage(), kMCPLoadFailed);
    EXPECT_FALSE(model->isLoading());

    loaded({mcpServer("c")});
    EXPECT_EQ(mcpServerIds(model->servers()), QStringList{u8("c")});
    EXPECT_EQ(model->errorMessage(), std::nullopt) << "only a successful load clears the sentence";
}

TEST_F(MCPServerManagementViewModelTest, OfOverlappingLoadsTheNewestPublishesAndTheSpinnerWaitsForTheLast)
{
    struct Case
    {
        const char *name;
        bool olderAnsweredFirst;
        bool olderFails;
    };
    // The four rows cover both answer orders, each with the older load succeeding and failing. In
    // all of them "new" must win and no sentence may remain.
    for (const Case &c : {Case{"older first", true, false}, Case{"newer first", false, false},
             Case{"newer first, older fails", false, true}, Case{"older fails first", true, true}}) {
        SCOPED_TRACE(c.name);
        backend.lists.clear();
        // A fresh model together with the cleared calls makes each row start without a list and
        // with indexes from 0.
        model = std::make_unique<MCPServerManagementViewModel>(backend);
        TaskOutcome<void> older;
        TaskOutcome<void> newer;
        auto runningOlder = collect(model->load(), older);
        auto runningNewer = collect(model->load(), newer);
        ASSERT_EQ(backend.lists.size(), 2);

        const auto answerOlder = [&] {
            if (c.olderFails)
                HeldMCPServers::failCall(backend.lists[0]);
            else
                backend.answerList(0, {mcpServer("old")});
        };
        if (c.olderAnsweredFirst)
            answerOlder();
        else
            backend.answerList(1, {mcpServer("new")});
        // In the rows where the newer load answered first, its list is already settled, yet the
        // spinner stays: it follows all loads in flight and not just the newest.
        EXPECT_TRUE(model->isLoading()) << "one load is still in flight";
        if (c.olderAnsweredFirst)
            backend.answerList(1, {mcpServer("new")});
        else
            answerOlder();

        ASSERT_TRUE(older.done && newer.done);
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(mcpServerIds(model->servers()), QStringList{u8("new")});
        EXPECT_EQ(model->errorMessage(), std::nullopt) << "a superseded failure shows nothing";
    }
}

TEST_F(MCPServerManagementViewModelTest, ALoadInFlightAcrossARemovalDropsItsAnswer)
{
    for (const bool loadFails : {false, true}) {
        SCOPED_TRACE(loadFails ? "the load fails" : "the load succeeds");
        backend.lists.clear();
        backend.removals.clear();
        model = std::make_unique<MCPServerManagementViewModel>(backend);
        loaded({mcpServer("a"), mcpServer("b")});

        TaskOutcome<void> loading;
        // Started before the removal and answered after it, so its answer may still contain "a".
        auto runningLoad = collect(model->load(), loading);
        TaskOutcome<bool> removing;
        auto runningRemoval = collect(model->remove(mcpServer("a")), removing);
        ASSERT_EQ(backend.removals.size(), 1);
        EXPECT_EQ(backend.removals[0].serverId, u8("a"));
        backend.removals[0].reply.finish();
        pumpEvents();
        ASSERT_TRUE(removing.done);
        EXPECT_EQ(removing.value, true);
        // The row goes as soon as the removal succeeds, with the load still waiting for its
        // answer.
        EXPECT_EQ(mcpServerIds(model->servers()), QStringList{u8("b")});

        // The newest load, but it saw the list before the removal.
        if (loadFails)
            HeldMCPServers::failCall(backend.lists[1]);
        else
            backend.answerList(1, {mcpServer("a"), mcpServer("b")});
        ASSERT_TRUE(loading.done);
        // Publishing the late answer would have brought "a" back. A late failure is dropped in the
        // same way, so no sentence appears either.
        EXPECT_EQ(mcpServerIds(model->servers()), QStringList{u8("b")});
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(backend.lists.size(), 2) << "a removal reloads nothing";
    }
}

TEST_F(MCPServerManagementViewModelTest, ARemovalDropsEveryEntryWithTheIdAndARefusedOneKeepsThem)
{
    // The id "a" occurs twice under different names. Removal goes by id, so asking for "First"
    // takes "Twin" along and leaves b and c.
    loaded({mcpServer("a", "First"), mcpServer("b"), mcpServer("a", "Twin"), mcpServer("c")});

    TaskOutcome<bool> removed;
    auto runningRemoval = collect(model->remove(mcpServer("a", "First")), removed);
    backend.removals[0].reply.finish();
    pumpEvents();
    ASSERT_TRUE(removed.done);
    EXPECT_EQ(removed.value, true);
    EXPECT_EQ(mcpServerIds(model->servers()), (QStringList{u8("b"), u8("c")}));

    TaskOutcome<bool> refused;
    auto runningRefusal = collect(model->remove(mcpServer("c")), refused);
    HeldMCPServers::failCall(backend.removals[1]);
    ASSERT_TRUE(refused.done);
    // A refusal ends as false with a sentence, not as an exception to the caller.
    EXPECT_EQ(refused.value, false);
    EXPECT_EQ(mcpServerIds(model->servers()), (QStringList{u8("b"), u8("c")}));
    EXPECT_EQ(model->errorMessage(), u8("The server couldn't be removed. Try again later."));
    // The one list request is the initial load: neither the removal nor the refusal asked for
    // another.
    EXPECT_EQ(backend.lists.size(), 1);

    // The list loaded after the refusal is current again.
    loaded({mcpServer("c")});
    EXPECT_EQ(mcpServerIds(model->servers()), QStringList{u8("c")});
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(MCPServerManagementViewModelTest, ATestPassesOnlyOnExactlyOkAndReloadsEitherWay)
{
    struct Case
    {
        std::optional<const char *> status; // none: the test call fails
        bool passes;
    };
    // The comparison is exact, without trimming or case folding, so "OK" and "ok " don't pass. A
    // call that fails gives false just like a status that isn't "ok".
    for (const Case &c :
        {Case{"ok", true}, Case{"OK", false}, Case{"error", false}, Case{"ok ", false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.status.value_or("(call fails)"));
        backend.lists.clear();
        backend.tests.clear();
        model = std::make_unique<MCPServerManagementViewModel>(backend);
        loaded({mcpServer("s 1")});

        TaskOutcome<bool> tested;
        auto running = collect(model->test(mcpServer("s 1")), tested);
        ASSERT_EQ(backend.tests.size(), 1);
        // The id reaches the service unchanged, space included.
        EXPECT_EQ(backend.tests[0].serverId, u8("s 1"));
        if (c.status)
            backend.answerTest(0, u8(*c.status));
        else
            HeldMCPServers::failCall(backend.tests[0]);
        EXPECT_EQ(model->errorMessage(), std::nullopt) << "the test itself shows no sentence";
        ASSERT_EQ(backend.lists.size(), 2) << "the list is reloaded after every test";
        // Whoever awaits the outcome can rely on the list having been refreshed by then.
        EXPECT_FALSE(tested.done) << "the outcome comes after the reload";

        backend.answerList(1, {mcpServer("s 1"), mcpServer("s 2")});
        ASSERT_TRUE(tested.done);
        EXPECT_EQ(tested.value, c.passes);
        EXPECT_EQ(model->servers().size(), 2);
    }
}

TEST_F(MCPServerManagementViewModelTest, AfterAddingAFailedCheckIsNamedUnlessAnotherLoadRanMeanwhile)
{
    const QString checkFailed = u8("\u201CDocs\u201D couldn't be checked. Test it again later.");
    // Says where the extra load starts: before the check is answered or after it.
    enum class Extra { none, duringTheCheck, duringTheReload };
    struct Case
    {
        const char *name;
        bool checkFails;
        Extra extraLoad;
        bool extraLoadFails;
        std::optional<QString> expected;
    };
    // The sentence about the check needs a failed call; an answer of "error" is no such failure. A
    // load that starts during the check suppresses it. In the last row the extra load is the
    // newest and fails, so its own sentence stands and the older reload answered after it can't
    // clear it.
    for (const Case &c : {
             Case{"check fails", true, Extra::none, false, checkFailed},
             Case{"check answers, not ok", false, Extra::none, false, std::nullopt},
             Case{"another load during the check", true, Extra::duringTheCheck, false, std::nullopt},
             Case{"another failing load during the reload", true, Extra::duringTheReload, true, kMCPLoadFailed},
         }) {
        SCOPED_TRACE(c.name);
        backend.lists.clear();
        backend.tests.clear();
        model = std::make_unique<MCPServerManagementViewModel>(backend);
        TaskOutcome<void> added;
        TaskOutcome<void> extra;
        // Holds the extra task outside the helper that starts it, and stays empty in the rows
        // without one.
        std::optional<QCoro::Task<void>> runningExtra;
        const auto startExtraLoad = [&] { runningExtra.emplace(collect(model->load(), extra)); };

        auto running = collect(model->didAdd(mcpServer("n1")), added);
        // Adding loads the list first; the check is sent after that load has been answered.
        ASSERT_EQ(backend.lists.size(), 1);
        backend.answerList(0, {mcpServer("n1")});
        EXPECT_EQ(mcpServerIds(model->servers()), QStringList{u8("n1")}) << "the new server shows before its check";
        ASSERT_EQ(backend.tests.size(), 1);
        EXPECT_EQ(backend.tests[0].serverId, u8("n1"));

        if (c.extraLoad == Extra::duringTheCheck)
            startExtraLoad();
        if (c.checkFails)
            HeldMCPServers::failCall(backend.tests[0]);
        else
            backend.answerTest(0, u8("error"));
        if (c.extraLoad == Extra::duringTheReload)
            startExtraLoad();

        // Answer the later loads, newest first.
        for (qsizetype i = backend.lists.size() - 1; i >= 1; --i) {
            if (c.extraLoadFails && c.extraLoad == Extra::duringTheReload && i == backend.lists.size() - 1)
                HeldMCPServers::failCall(backend.lists[i]);
            else
                backend.answerList(i, {mcpServer("n1")});
        }
        ASSERT_TRUE(added.done);
        EXPECT_EQ(model->errorMessage(), c.expected);
        EXPECT_FALSE(model->isLoading());
    }
}

TEST_F(MCPServerManagementViewModelTest, GoingAwayCancelsTheRequestsInFlight)
{
    TaskOutcome<void> loading;
    TaskOutcome<bool> removing;
    auto runningLoad = collect(model->load(), loading);
    auto runningRemoval = collect(model->remove(mcpServer("a")), removing);

    // Destroying the model has to cancel both tokens right away, before an event is pumped. The
    // two tasks outlive it and must finish without it.
    model.reset();
    EXPECT_TRUE(backend.lists[0].token.isCancelled());
    EXPECT_TRUE(backend.removals[0].token.isCancelled());
    ASSERT_TRUE(pumpUntil([&] { return loading.done && removing.done; }));
    // An empty value differs from false, which would claim that the server refused the removal.
    EXPECT_EQ(removing.value, std::nullopt) << "no outcome is made up for a page that went";
}
