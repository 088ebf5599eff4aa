/*
 * Checks what ClaudeToolsModel shows after its reads succeed, fail, are cancelled or are overtaken
 * by a newer read of the same kind. A test starts a model task, answers the recorded backend call,
 * runs the task to its end and then looks at the getters. Where order matters, the answers come in
 * a chosen order, and the call counts show which requests were made or left out. The last test
 * needs no backend, as it only compares a text.
 */
#include "tests/viewmodels/connections/ClaudeToolsFixture.h"

#include "base/async/Cancelled.h"

#include <QtCore/QJsonValue>

#include <memory>

namespace quorell {
namespace {

using test::claudeFolder;
using test::claudeToolsHttpFailure;
using test::runTask;
using MacState = ClaudeToolsModel::MacFolders::State;

using ClaudeToolsReads = test::ClaudeToolsFixture;

// The two differ in their folders, so a test can tell which answer the model kept.
const ClaudeToolsAllowance oneFolder{.folders = {claudeFolder("f1")}, .dontAsk = true};
const ClaudeToolsAllowance twoFolders{.folders = {claudeFolder("f1"), claudeFolder("f2")}};

TEST_F(ClaudeToolsReads, LoadReadsEverythingAtOnceAndReturnsWhenAllEnded)
{
    // The call runs up to its first wait before it returns, so all five requests are recorded
    // already. Had the model awaited one read before starting the next, only the first would be
    // here.
    auto loading = model.load();
    // Every read is under way before any answer.
    EXPECT_EQ(backend.macFolderReads.argsSent(), QStringList{QStringLiteral("w/a")});
    EXPECT_EQ(backend.accounts.calls.size(), 1);
    EXPECT_EQ(backend.allowanceReads.argsSent(), QStringList{QStringLiteral("w/a")});
    EXPECT_EQ(backend.threadReads.argsSent(), QStringList{QStringLiteral("w/a")});
    EXPECT_EQ(backend.alwaysReads.argsSent(), QStringList{QStringLiteral("w/a")});

    backend.alwaysReads.calls[0].reply.finish(ClaudeStandingPermissions{{test::standingPermission("p1", "f1")}});
    backend.threadReads.calls[0].reply.finish(ClaudeDontAskThreads{{test::dontAskThread("t1")}});
    backend.allowanceReads.calls[0].reply.finish(oneFolder);
    // A failed accounts read ends the search for the computer's name, so no statuses are asked
    // for. The load still completes, none of the three failure flags goes up, and macName() stays
    // empty.
    backend.accounts.calls[0].reply.fail(claudeToolsHttpFailure(500));
    // The task can't be run to its end yet, as the folders are unanswered, so events are pumped
    // instead. The allowance showing up now proves that each read writes its own result without
    // waiting for the others.
    EXPECT_TRUE(test::pumpUntil([&] { return model.allowance() == oneFolder; }));
    EXPECT_EQ(model.macFolders().state, MacState::loading);

    // This is the last answer outstanding, so only now can the load return.
    backend.macFolderReads.calls[0].reply.finish(ClaudeMacFolders{{claudeFolder("f1"), claudeFolder("f3")}});
    runTask(std::move(loading));
    EXPECT_EQ(model.macFolders(),
        ClaudeToolsModel::MacFolders::listedFolders({claudeFolder("f1"), claudeFolder("f3")}));
    EXPECT_EQ(test::dontAskThreadIds(model.threads()), QStringList{QStringLiteral("t1")});
    EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p1")});
    EXPECT_FALSE(model.loadFailed() || model.threadsLoadFailed() || model.alwaysLoadFailed());
    EXPECT_EQ(model.macName(), std::nullopt);
    EXPECT_TRUE(announcedWyrles.isEmpty()) << "reads announce nothing";
}

// Two reads answered in reverse order: the older answer is dropped, whatever it is.
TEST_F(ClaudeToolsReads, OnlyTheLastStartedAllowanceReadWrites)
{
    for (const bool olderFails : {false, true}) {
        SCOPED_TRACE(olderFails);
        auto older = model.loadAllowance();
        auto newer = model.loadAllowance();
        // The queue keeps the calls of the first pass, so indexes count from its end. On the
        // second pass count is 4, with the newer read at 3 and the older at 2.
        const int count = backend.allowanceReads.calls.size();
        backend.allowanceReads.calls[count - 1].reply.finish(twoFolders);
        runTask(std::move(newer));
        // An older failure has to be dropped too, or it would raise loadFailed() over a good newer
        // answer.
        if (olderFails)
            backend.allowanceReads.calls[count - 2].reply.fail(claudeToolsHttpFailure(500));
        else
            backend.allowanceReads.calls[count - 2].reply.finish(oneFolder);
        // The older task must end before the checks, so that they see the model after it had its
        // chance to write.
        runTask(std::move(older));
        EXPECT_EQ(model.allowance(), twoFolders);
        EXPECT_FALSE(model.loadFailed());
    }
}

TEST_F(ClaudeToolsReads, AllowanceFailureKeepsTheEarlierOneAndCancellationChangesNothing)
{
    // Gives the model something to keep; otherwise a failure that cleared the allowance would go
    // unnoticed.
    seedAllowance(oneFolder);

    auto cancelled = model.loadAllowance();
    // A read that was called off is no failure to tell the user about, so the flag must stay down.
    backend.allowanceReads.calls.last().reply.fail(std::make_exception_ptr(Cancelled()));
    runTask(std::move(cancelled));
    EXPECT_FALSE(model.loadFailed());

    auto failing = model.loadAllowance();
    backend.allowanceReads.calls.last().reply.fail(claudeToolsHttpFailure(500));
    runTask(std::move(failing));
    EXPECT_TRUE(model.loadFailed());
    EXPECT_EQ(model.allowance(), oneFolder);

    // The next success both replaces the kept allowance and lowers the flag.
    seedAllowance(twoFolders);
    EXPECT_FALSE(model.loadFailed());
    EXPECT_EQ(model.allowance(), twoFolders);
}

// A wyrle that never set the connection's tools answers 404: nothing is
// allowed yet, which is no failure, so the user can turn things on.
TEST_F(ClaudeToolsReads, AllowanceNotFoundIsNothingAllowed)
{
    // The status decides: the 500 in the test before leaves the allowance as it was, while a 404
    // writes an empty one over it.
    auto read = model.loadAllowance();
    backend.allowanceReads.calls.last().reply.fail(claudeToolsHttpFailure(404));
    runTask(std::move(read));
    EXPECT_EQ(model.allowance(), ClaudeToolsAllowance::none());
    EXPECT_FALSE(model.loadFailed());
}

TEST_F(ClaudeToolsReads, MacFolderOutcomes)
{
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        MacState state;
    };
    // A 409 has a state of its own, apart from a plain failure. A cancelled read writes nothing,
    // so the state stays at the loading that the read itself set when it started.
    const Case cases[] = {
        {"computer offline", claudeToolsHttpFailure(409), MacState::notConnected},
        {"server error", claudeToolsHttpFailure(500), MacState::failed},
        {"cancelled", std::make_exception_ptr(Cancelled()), MacState::loading},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each read starts over from loading, whatever the last one left.
        auto listed = model.loadMacFolders();
        // An empty list still counts as listed, which differs from loading. The loading seen next
        // can therefore only come from the second read.
        backend.macFolderReads.calls.last().reply.finish(ClaudeMacFolders{});
        runTask(std::move(listed));
        ASSERT_EQ(model.macFolders(), ClaudeToolsModel::MacFolders::listedFolders({}));

        auto read = model.loadMacFolders();
        // Checked before any answer: the state changes within the call itself, not when the reply
        // arrives.
        EXPECT_EQ(model.macFolders().state, MacState::loading);
        backend.macFolderReads.calls.last().reply.fail(c.failure);
        runTask(std::move(read));
        EXPECT_EQ(model.macFolders().state, c.state);
    }
}

TEST_F(ClaudeToolsReads, AStaleMacFolderAnswerIsDropped)
{
    auto older = model.loadMacFolders();
    auto newer = model.loadMacFolders();
    // The newer read fails and the older one succeeds, so this shows that the start order decides
    // and not the better outcome. Indexes 0 and 1 hold because this model has made no folder reads
    // before.
    backend.macFolderReads.calls[1].reply.fail(claudeToolsHttpFailure(409));
    runTask(std::move(newer));
    backend.macFolderReads.calls[0].reply.finish(ClaudeMacFolders{{claudeFolder("f1")}});
    runTask(std::move(older));
    EXPECT_EQ(model.macFolders().state, MacState::notConnected);
}

TEST_F(ClaudeToolsReads, ListFailureKeepsTheListUntilTheNextSuccessClearsTheFlag)
{
    // Puts one thread in the list, so the failed read has something it could wrongly clear.
    auto first = model.loadThreads();
    backend.threadReads.calls.last().reply.finish(ClaudeDontAskThreads{{test::dontAskThread("t1")}});
    runTask(std::move(first));

    auto failing = model.loadThreads();
    backend.threadReads.calls.last().reply.fail(claudeToolsHttpFailure(503));
    runTask(std::move(failing));
    EXPECT_TRUE(model.threadsLoadFailed());
    EXPECT_EQ(test::dontAskThreadIds(model.threads()), QStringList{QStringLiteral("t1")});

    // The permissions fail and are not read again, so a flag shared with the threads would be
    // lowered by the success below.
    auto failingAlways = model.loadAlways();
    backend.alwaysReads.calls.last().reply.fail(claudeToolsHttpFailure(503));
    runTask(std::move(failingAlways));
    EXPECT_TRUE(model.alwaysLoadFailed());

    auto next = model.loadThreads();
    // An empty answer is a success like any other: it takes t1 away and lowers the flag.
    backend.threadReads.calls.last().reply.finish(ClaudeDontAskThreads{});
    runTask(std::move(next));
    EXPECT_FALSE(model.threadsLoadFailed());
    EXPECT_TRUE(model.threads().isEmpty());
    EXPECT_TRUE(model.alwaysLoadFailed()) << "each list keeps its own flag";
}

// Builds an account whose configuration may point to a local agent. Without an id the
// configuration is left as default-made, which is another case than an id that is present but
// empty; the tests below use both.
ProviderAccount claudeAccount(const QString &id, std::optional<QString> localAgentId)
{
    ProviderAccount account;
    account.id = id;
    account.provider = QStringLiteral("claude_agent");
    if (localAgentId)
        account.accountConfig = QMap<QString, AnyCodable>{
            {QStringLiteral("local_agent_id"), AnyCodable::fromJson(QJsonValue(*localAgentId))}};
    return account;
}

// Links an agent's id to the name of its computer. The model finds a status by the first and shows
// the second.
LocalAgentStatusDTO agentStatus(const char *agentId, const char *deviceName)
{
    LocalAgentStatusDTO status;
    status.agentId = QString::fromUtf8(agentId);
    status.deviceName = QString::fromUtf8(deviceName);
    return status;
}

TEST_F(ClaudeToolsReads, MacNameComesFromTheConnectionsLocalAgent)
{
    // Another account's agent and a status of another agent come first.
    auto read = model.loadMacName();
    // The model is for account "a", whose configuration leads to ag1, and the status of ag1 names
    // Studio. Taking the first entry of either list would end at Desk.
    backend.accounts.calls.last().reply.finish({claudeAccount(QStringLiteral("other"), QStringLiteral("ag0")),
        claudeAccount(QStringLiteral("a"), QStringLiteral("ag1"))});
    // The statuses are asked for only once the accounts are in, so this call doesn't exist until
    // events have run. Without the wait, last() would have nothing to find.
    ASSERT_TRUE(test::pumpUntil([&] { return backend.statuses.calls.size() == 1; }));
    backend.statuses.calls.last().reply.finish({agentStatus("ag0", "Desk"), agentStatus("ag1", "Studio")});
    runTask(std::move(read));
    EXPECT_EQ(model.macName(), QStringLiteral("Studio"));

    // The agent no longer listed: no name, even though one was shown.
    auto gone = model.loadMacName();
    backend.accounts.calls.last().reply.finish({claudeAccount(QStringLiteral("a"), QStringLiteral("ag1"))});
    ASSERT_TRUE(test::pumpUntil([&] { return backend.statuses.calls.size() == 2; }));
    // A list that arrives without ag1 takes the name away, while a list that fails to arrive
    // leaves it, as the next test shows.
    backend.statuses.calls.last().reply.finish({agentStatus("ag0", "Desk")});
    runTask(std::move(gone));
    EXPECT_EQ(model.macName(), std::nullopt);
}

TEST_F(ClaudeToolsReads, MacNameStaysWhenNothingLeadsToAnAgent)
{
    // Sets the name to Studio first, so that keeping it can be told from never having had one.
    auto named = model.loadMacName();
    backend.accounts.calls.last().reply.finish({claudeAccount(QStringLiteral("a"), QStringLiteral("ag1"))});
    ASSERT_TRUE(test::pumpUntil([&] { return backend.statuses.calls.size() == 1; }));
    backend.statuses.calls.last().reply.finish({agentStatus("ag1", "Studio")});
    runTask(std::move(named));

    struct Case
    {
        const char *name;
        std::optional<QList<ProviderAccount>> accounts; // absent: the list fails
    };
    // Each of these stops the search before it has an agent id to look up, so the name is kept and
    // no second request follows.
    const Case cases[] = {
        {"no local agent in the configuration",
            QList<ProviderAccount>{claudeAccount(QStringLiteral("a"), std::nullopt)}},
        {"empty local agent id", QList<ProviderAccount>{claudeAccount(QStringLiteral("a"), QString())}},
        {"account not listed", QList<ProviderAccount>{claudeAccount(QStringLiteral("b"), QStringLiteral("ag1"))}},
        {"accounts fail", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto read = model.loadMacName();
        if (c.accounts)
            backend.accounts.calls.last().reply.finish(*c.accounts);
        else
            backend.accounts.calls.last().reply.fail(claudeToolsHttpFailure(500));
        runTask(std::move(read));
        // The one call is from the setup above; a case that went on to the statuses would make it
        // 2.
        EXPECT_EQ(backend.statuses.calls.size(), 1) << "no statuses fetched";
        EXPECT_EQ(model.macName(), QStringLiteral("Studio"));
    }

    // Here the accounts do lead to ag1 and the second request is made, but its failure says
    // nothing about the agent, so the name stays.
    auto failing = model.loadMacName();
    backend.accounts.calls.last().reply.finish({claudeAccount(QStringLiteral("a"), QStringLiteral("ag1"))});
    ASSERT_TRUE(test::pumpUntil([&] { return backend.statuses.calls.size() == 2; }));
    backend.statuses.calls.last().reply.fail(claudeToolsHttpFailure(500));
    runTask(std::move(failing));
    EXPECT_EQ(model.macName(), QStringLiteral("Studio"));
}

TEST_F(ClaudeToolsReads, RefreshAfterChangeAnnouncesTheWyrleAndRereadsBothLists)
{
    // The notification goes out before the first wait, so it is recorded although neither list has
    // been answered.
    auto refresh = model.refreshAfterChange();
    EXPECT_EQ(announcedWyrles, QStringList{QStringLiteral("w")});
    // answerLists() relies on this: it answers the threads and the permissions only, so a refresh
    // that also awaited the allowance would never end.
    EXPECT_EQ(backend.allowanceReads.calls.size(), 0);
    answerLists({test::dontAskThread("t2")}, {test::standingPermission("p2", "f1")});
    runTask(std::move(refresh));
    EXPECT_EQ(test::dontAskThreadIds(model.threads()), QStringList{QStringLiteral("t2")});
    EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p2")});
}

TEST_F(ClaudeToolsReads, FolderNameOfAPermissionIsItsAllowedFolders)
{
    // f2 is the second allowed folder, so taking the first one would give "F1" instead of "F2".
    const ClaudeStandingPermission permission = test::standingPermission("p1", "f2");
    EXPECT_EQ(model.folderName(permission), std::nullopt) << "no allowance yet";
    seedAllowance(twoFolders);
    EXPECT_EQ(model.folderName(permission), QStringLiteral("F2"));
    EXPECT_EQ(model.folderName(test::standingPermission("p1", "gone")), std::nullopt);
}

TEST_F(ClaudeToolsReads, TheModelMayGoWhileItsReadsRun)
{
    // Built apart from the fixture's own model so that it can be destroyed in the middle of its
    // reads. The backend and the bus belong to the fixture and outlive it.
    auto owned = std::make_unique<ClaudeToolsModel>(QStringLiteral("w"), QStringLiteral("a"), backend, bus);
    auto loading = owned->load();
    owned.reset();
    // Destroying the model has to end the load as cancelled, instead of leaving it waiting for
    // answers that have no one to go to.
    EXPECT_TRUE(test::endsCancelled(std::move(loading)));
    // Answers after the end touch nothing.
    backend.allowanceReads.calls.last().reply.finish(oneFolder);
    backend.macFolderReads.calls.last().reply.finish(ClaudeMacFolders{});
    // Lets whatever those answers resumed run now, so that a use of the destroyed model would
    // happen within this test.
    test::pumpEvents();
}

TEST(ClaudeToolsTexts, XcodeNoteNamesTheComputer)
{
    EXPECT_EQ(ClaudeToolsModel::xcodeToolsNote(QStringLiteral("Studio")),
        QString::fromUtf8("Under Don’t Ask, Claude asks each time a command uses xcodebuild or xcrun. If approved, it "
                          "can run outside the sandbox with your account’s file and network access on Studio. Direct "
                          "access to Library, including DerivedData, stays blocked for file tools."));
    // Without a name a general phrase takes its place. The words on both sides are part of the
    // check, so the phrase must also fit the sentence and its full stop.
    EXPECT_TRUE(ClaudeToolsModel::xcodeToolsNote(std::nullopt)
                    .contains(QStringLiteral("access on the computer Claude runs on. Direct")));
}

} // namespace
} // namespace quorell
