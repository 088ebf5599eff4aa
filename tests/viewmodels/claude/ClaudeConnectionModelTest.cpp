// The Claude connection model over the real API client against the fake
// backend and a Claude helper of our own on loopback; the launcher and the
// relay are fakes that come up after a virtual while, or never.

#include "viewmodels/claude/ClaudeConnectionModel.h"

#include "tests/viewmodels/claude/ClaudeConnectionFixture.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using Case = ClaudeConnectionState::Case;

// Adds one account list to the shared fixture. The relay's agent id stands for this computer, so
// an account carrying it counts as bound here and one with another id, or none, as another
// computer's.
class ClaudeConnectionModelTest : public ClaudeConnectionFixture
{
protected:
    QJsonArray boundHere() const { return QJsonArray{claudeAccount(QStringLiteral("acc-1"), relay.agentId)}; }
};

TEST_F(ClaudeConnectionModelTest, StatusOfTheHelperGivesTheState)
{
    // One answer of the helper: the status body it serves, the secret the model is given for it,
    // and the state a load must end in.
    struct StatusCase
    {
        const char *name;
        QByteArray body;
        QByteArray secret;
        ClaudeConnectionState expected;
    };
    // The order of the checks shows in the rows: installed false wins over signed_in true, and a
    // signed_in that is missing or is the string "yes" counts as unknown, not as signed out. The
    // last row has a good body, so only the wrong secret can lead to couldntCheck.
    const QList<StatusCase> cases{
        {"signed in with a plan", R"({"claude":{"installed":true,"signed_in":true,"subscription":"Max · 5x"}})",
            helperSecret, ClaudeConnectionState::ready(QStringLiteral("Max · 5x"))},
        {"signed in", R"({"claude":{"installed":true,"signed_in":true}})", helperSecret,
            ClaudeConnectionState::ready(std::nullopt)},
        {"signed out", R"({"claude":{"installed":true,"signed_in":false}})", helperSecret, Case::signedOut},
        {"not installed yet signed in", R"({"claude":{"installed":false,"signed_in":true}})", helperSecret,
            Case::claudeNotInstalled},
        {"signed_in missing", R"({"claude":{"installed":true}})", helperSecret, Case::couldntCheck},
        {"signed_in not a boolean", R"({"claude":{"installed":true,"signed_in":"yes"}})", helperSecret,
            Case::couldntCheck},
        {"no claude object", R"({"helper_version":"1.2"})", helperSecret, Case::couldntCheck},
        {"not JSON", "<html>", helperSecret, Case::couldntCheck},
        {"wrong bearer secret", R"({"claude":{"installed":true,"signed_in":true}})", "guess", Case::couldntCheck},
    };
    // The body and the secret are set before the model is made and loaded, and each round gets a
    // new model, so no state carries over from the case before.
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.name);
        statusBody = c.body;
        secretGiven = c.secret;
        ClaudeConnectionModel &connection = makeModel();
        EXPECT_TRUE(runTask(connection.load()));
        EXPECT_EQ(connection.state(), c.expected);
        EXPECT_FALSE(connection.account());
    }
    // The announcer is shared by all the rounds above, so one empty list covers every case.
    EXPECT_TRUE(announcer.texts().isEmpty()) << "a load announces nothing";
    EXPECT_EQ(ClaudeConnectionState::ready(QStringLiteral("Max")).statusText(),
        QString::fromUtf8("Ready on this computer · Max"));
}

TEST_F(ClaudeConnectionModelTest, HoldsTheAccountItWasMadeForAndTellsWhereItRuns)
{
    // One account bound here, one bound to another agent, and one without an agent id.
    const QJsonArray two{claudeAccount(QStringLiteral("acc-1"), relay.agentId),
        claudeAccount(QStringLiteral("acc-2"), QStringLiteral("agent-elsewhere")),
        claudeAccount(QStringLiteral("acc-3"), std::nullopt)};
    serveAccounts(two);
    struct AccountCase
    {
        std::optional<QString> accountId;
        std::optional<QString> held;
        ClaudeConnectionState expected;
    };
    // Without an account id the model takes acc-1, the one bound here. An id that isn't in the
    // list, acc-9, holds no account at all, and the state then comes from the helper's status as
    // if nothing were connected.
    const QList<AccountCase> cases{
        {std::nullopt, QStringLiteral("acc-1"), Case::alreadyConnected},
        {QStringLiteral("acc-2"), QStringLiteral("acc-2"), Case::otherMac},
        // No local agent id reads as another computer's.
        {QStringLiteral("acc-3"), QStringLiteral("acc-3"), Case::otherMac},
        {QStringLiteral("acc-9"), std::nullopt, ClaudeConnectionState::ready(std::nullopt)},
    };
    for (const AccountCase &c : cases) {
        SCOPED_TRACE(c.accountId.value_or(QStringLiteral("any")).toStdString());
        ClaudeConnectionModel &connection = makeModel(c.accountId);
        EXPECT_TRUE(runTask(connection.load()));
        // The account is mapped to its id first, so that holding none and holding the wrong one
        // both fail in the same comparison.
        EXPECT_EQ(connection.account() ? std::optional(connection.account()->id) : std::nullopt, c.held);
        EXPECT_EQ(connection.state(), c.expected);
    }
    EXPECT_EQ(ClaudeConnectionState(Case::alreadyConnected).statusText(), QStringLiteral("Connected"));
}

TEST_F(ClaudeConnectionModelTest, WithoutAnyAccountListItCannotTellAndNeverOffersToConnect)
{
    // The very first list fails, so the model has no earlier list to fall back on.
    backend.on("GET", "/api/v1/provider-accounts").always(fake::Reply::json(QJsonObject(), 500));
    ClaudeConnectionModel &connection = makeModel();
    // load() returns true although the request failed: the result tells whether this load was
    // applied, not whether it found anything good. A load that was overtaken returns false.
    EXPECT_TRUE(runTask(connection.load()));
    EXPECT_EQ(connection.state(), Case::couldntCheck) << "ready would offer a second account beside one";

    // The same model loads again, so the state must recover from couldntCheck once a list arrives.
    serveAccounts(boundHere());
    EXPECT_TRUE(runTask(connection.load()));
    EXPECT_EQ(connection.state(), Case::alreadyConnected);

    // A later failure keeps the account of the list it had.
    backend.on("GET", "/api/v1/provider-accounts").always(fake::Reply::json(QJsonObject(), 500));
    EXPECT_TRUE(runTask(connection.load()));
    // Asserted because the state alone wouldn't show that the account itself was kept through the
    // failed request.
    ASSERT_TRUE(connection.account());
    EXPECT_EQ(connection.state(), Case::alreadyConnected);
}

TEST_F(ClaudeConnectionModelTest, ADevelopmentSlotBuildNeverAsksTheHelper)
{
    // Must be set before makeModel(), since the model is built from the fixture's values.
    devSlot = 3;
    ClaudeConnectionModel &connection = makeModel();
    EXPECT_TRUE(runTask(connection.load()));
    EXPECT_EQ(connection.state().statusText(), QStringLiteral("Quorell Helper isn't available in a dev slot build."));
    // The text alone could also come after a failed request; the empty request list proves that
    // the helper wasn't contacted.
    EXPECT_TRUE(helper.requests().isEmpty());
}

TEST_F(ClaudeConnectionModelTest, TheRelayStaysWantedOnlyWhileAnAccountIsBoundHere)
{
    // Starts as true so that a false afterwards can only come from the load. The one account
    // served belongs to another agent, which leaves the relay nothing to do here.
    relay.wanted = true;
    serveAccounts(QJsonArray{claudeAccount(QStringLiteral("acc-2"), QStringLiteral("agent-elsewhere"))});
    runTask(makeModel().load());
    EXPECT_FALSE(relay.wanted);

    // Set again because the first half cleared it. The load must look through the whole list:
    // acc-2, the account held, is elsewhere, but acc-1 still needs the relay.
    relay.wanted = true;
    // Bound here, though the model is made for the other account.
    serveAccounts(QJsonArray{claudeAccount(QStringLiteral("acc-2"), QStringLiteral("agent-elsewhere")),
        claudeAccount(QStringLiteral("acc-1"), relay.agentId)});
    runTask(makeModel(QStringLiteral("acc-2")).load());
    EXPECT_TRUE(relay.wanted);
}

TEST_F(ClaudeConnectionModelTest, AHelperThatIsNotRunningIsStartedAndWaitedFor)
{
    // First half: with no installed helper to start, the load ends at once in helperNotInstalled
    // and launches nothing.
    helperRunning = false;
    launcher.installedAt.reset();
    ClaudeConnectionModel &missing = makeModel();
    EXPECT_TRUE(runTask(missing.load()));
    EXPECT_EQ(missing.state(), Case::helperNotInstalled);
    EXPECT_TRUE(launcher.launched.isEmpty());

    launcher.installedAt = QStringLiteral("/usr/lib/quorell/quorell-helper");
    // The helper answers five virtual seconds after its launch, so the load can't find it at the
    // first try.
    launcher.startsAfter = 5s;
    ClaudeConnectionModel &connection = makeModel();
    // The load returns while the helper is still starting. The waiting goes on after it, which is
    // why the state is startingHelper here and changes only when the clock moves.
    EXPECT_TRUE(runTask(connection.load()));
    EXPECT_EQ(connection.state(), Case::startingHelper);
    EXPECT_EQ(launcher.launched, QStringList{QStringLiteral("/usr/lib/quorell/quorell-helper")});
    // The poller and the time limit sleep side by side.
    const auto passed = passTimeUntil([&] { return connection.state() != Case::startingHelper; }, 2);
    EXPECT_EQ(connection.state(), ClaudeConnectionState::ready(std::nullopt));
    EXPECT_TRUE(launcher.answered());
    // Unlike a plain load, a wait that ends is announced, as the state changes long after the
    // user's last step.
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Ready on this computer")});
    // The helper is up after 5 s, which leaves the poller at most 3 s to notice it.
    EXPECT_LE(passed, 8s);
}

TEST_F(ClaudeConnectionModelTest, AHelperThatNeverAnswersEndsTheWaitWithinTheLaunchWindow)
{
    helperRunning = false;
    // No start time means that the helper never comes up, so only the time limit can end the wait.
    launcher.startsAfter.reset();
    struct WaitCase
    {
        const char *name;
        // Empty when no launch came before. Otherwise the launch is that old already when the
        // model loads.
        std::optional<std::chrono::seconds> launchedAgo;
        std::chrono::seconds waitAtLeast;
        std::chrono::seconds waitAtMost;
        qsizetype launches;
    };
    // The window counts from the launch, not from the load, and is about a minute. A launch 50 s
    // ago leaves roughly 60 - 50 = 10 s, hence 9 to 11, and no second launch is made in that time.
    const QList<WaitCase> cases{
        {"launched now", std::nullopt, 58s, 61s, 1},
        {"launched 50 s ago", 50s, 9s, 11s, 0},
    };
    for (const WaitCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The launcher and the announcer outlive a round, so their records are emptied before the
        // counts and texts of the next one are compared.
        launcher.launched.clear();
        announcer = RecordingAnnouncer();
        if (c.launchedAgo)
            launcher.launchedBefore(*c.launchedAgo);
        ClaudeConnectionModel &connection = makeModel();
        EXPECT_TRUE(runTask(connection.load()));
        EXPECT_EQ(connection.state(), Case::startingHelper);
        const auto passed = passTimeUntil([&] { return connection.state() != Case::startingHelper; }, 2);
        EXPECT_EQ(connection.state(), Case::helperNotRunning);
        EXPECT_GE(passed, c.waitAtLeast);
        EXPECT_LE(passed, c.waitAtMost);
        EXPECT_EQ(launcher.launched.size(), c.launches) << "a pending launch is never made again";
        EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Quorell Helper isn't running on this computer.")});
        // The model goes before the clock moves, so it sees none of the extra time. The 61 s then
        // put this round's launch outside the window, where it can't pass for a pending one in the
        // next round.
        model.reset();
        clock.advance(61s);
    }
}

TEST_F(ClaudeConnectionModelTest, OnlyTheNewestLoadOfTheSameSessionApplies)
{
    serveAccounts(boundHere());
    // Registered after the normal reply, the gate catches the next list request only; the one
    // after it gets the bound account again.
    std::shared_ptr<fake::Gate> first = backend.on("GET", "/api/v1/provider-accounts").hold();
    ClaudeConnectionModel &connection = makeModel();
    std::optional<bool> firstApplied;
    // Started without waiting for its end, as it can't finish before the gate is released.
    startTaskNow([&](CancellationToken) -> QCoro::Task<void> { firstApplied = co_await connection.load(); });
    // The first request must have reached the gate before the second load starts, or the second
    // one could be held in its place.
    ASSERT_TRUE(pumpUntil([&] { return first->hasArrived(); }));
    EXPECT_TRUE(runTask(connection.load()));
    // The older answer comes last and is an empty list. If it were applied, the model would lose
    // the account that the newer load found.
    first->release(fake::Reply::json(QJsonArray()));
    ASSERT_TRUE(pumpUntil([&] { return firstApplied.has_value(); }));
    EXPECT_FALSE(*firstApplied);
    EXPECT_EQ(connection.state(), Case::alreadyConnected) << "the stale empty list changed nothing";

    // Signed out, or another user in between: nothing applies, checking stays.
    for (const std::optional<QString> &uid : {std::optional<QString>(), std::optional(QStringLiteral("uid-2"))}) {
        std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/provider-accounts").hold();
        std::optional<bool> applied;
        startTaskNow([&](CancellationToken) -> QCoro::Task<void> { applied = co_await connection.load(); });
        ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
        // The user changes after the request has arrived and before its answer, so the load began
        // in one session and ends in another. The first round signs out, the second puts uid-2 in
        // place of uid-1.
        identity.user = uid ? std::optional(IdentityUser{.uid = *uid}) : std::nullopt;
        signedIn = uid;
        held->release(fake::Reply::json(QJsonArray()));
        ASSERT_TRUE(pumpUntil([&] { return applied.has_value(); }));
        EXPECT_FALSE(*applied);
        EXPECT_EQ(connection.state(), Case::checking);
        // Back to uid-1, so that the next round starts its load signed in as the same user.
        identity.user = IdentityUser{.uid = QStringLiteral("uid-1")};
        signedIn = QStringLiteral("uid-1");
    }
}

TEST_F(ClaudeConnectionModelTest, SignInStartsInTheBrowserAndWaitsForIt)
{
    ClaudeConnectionModel &connection = makeModel();
    statusBody = R"({"claude":{"installed":true,"signed_in":false}})";
    runTask(connection.load());
    // signIn() returns once the helper has accepted the request. The browser part is followed by
    // polling the status, which needs the clock to move.
    runTask(connection.signIn());
    EXPECT_EQ(connection.state(), Case::signingIn);
    // More status requests than the one of the load show that the model keeps polling while the
    // helper still says signed out. Only then does the answer change.
    passTimeUntil([&] { return helper.requests("GET", "/v1/status").size() >= 3; });
    statusBody = R"({"claude":{"installed":true,"signed_in":true,"subscription":"Pro"}})";
    passTimeUntil([&] { return connection.state() != Case::signingIn; });
    EXPECT_EQ(connection.state(), ClaudeConnectionState::ready(QStringLiteral("Pro")));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Signed in to Claude.")});

    // Signed in, but Claude itself is gone: still a sign-in, announced so.
    runTask(connection.signIn());
    // Changed after signIn() has returned, so it is a later poll that reads it. signed_in true
    // ends the wait, while installed false decides the state.
    statusBody = R"({"claude":{"installed":false,"signed_in":true}})";
    passTimeUntil([&] { return connection.state() != Case::signingIn; });
    EXPECT_EQ(connection.state(), Case::claudeNotInstalled);
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Signed in to Claude."));
}

TEST_F(ClaudeConnectionModelTest, ASignInTheHelperRefusesOrThatNeverFinishesSaysSo)
{
    struct RefusalCase
    {
        int status;
        ClaudeConnectionState expected;
    };
    // A 409 from the helper has a meaning of its own, that Claude isn't installed. The 500 ends in
    // a failure with a text.
    const QList<RefusalCase> cases{
        {409, Case::claudeNotInstalled},
        {500, ClaudeConnectionState::failed(QStringLiteral("Quorell Helper couldn't start Claude's sign-in."))},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.status);
        signInStatus = c.status;
        ClaudeConnectionModel &connection = makeModel();
        // No load comes first: a sign-in doesn't depend on one.
        runTask(connection.signIn());
        EXPECT_EQ(connection.state(), c.expected);
        EXPECT_EQ(announcer.texts().last(), c.expected.statusText());
    }

    // From here the helper accepts the sign-in, but its status stays signed out, so only the time
    // limit can end the polling.
    signInStatus = 202;
    statusBody = R"({"claude":{"installed":true,"signed_in":false}})";
    ClaudeConnectionModel &connection = makeModel();
    runTask(connection.signIn());
    const auto passed = passTimeUntil([&] { return connection.state() != Case::signingIn; });
    // A sign-in that runs out of time, after about three minutes, ends in signedOut and not in a
    // failed state; the announcement alone tells that it didn't finish.
    EXPECT_EQ(connection.state(), Case::signedOut);
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Claude sign-in didn't finish."));
    EXPECT_GE(passed, 179s);
    EXPECT_LE(passed, 182s);
}

TEST_F(ClaudeConnectionModelTest, ConnectCreatesTheAccountBoundHereOnceTheRelayIsUp)
{
    // The relay is up at the third look. With looks at 0, 1 and 2 s the connect takes exactly 2 s
    // of virtual time.
    relay.connectedAtCheck = 3;
    backend.on("POST", "/api/v1/provider-accounts")
        .always(fake::Reply::json(claudeAccount(QStringLiteral("acc-new"), relay.agentId), 201));
    // The account exists by the time it is initialised, so this failure must not undo the connect
    // or be reported as one.
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize").always(fake::Reply::json(QJsonObject(), 500));
    ClaudeConnectionModel &connection = makeModel();
    runTask(connection.load());
    ASSERT_EQ(connection.state(), ClaudeConnectionState::ready(std::nullopt));

    const auto [id, passed] = runPassingTime(connection.connect());
    EXPECT_EQ(id, QStringLiteral("acc-new"));
    EXPECT_EQ(passed, 2s) << "connected at the third look";
    EXPECT_TRUE(relay.wanted);
    const QList<fake::Request> created = backend.requests("POST", "/api/v1/provider-accounts");
    ASSERT_EQ(created.size(), 1);
    // The key is empty because the account runs through the local agent; local_agent_id is what
    // binds it to this computer.
    EXPECT_EQ(created.first().json().object(), test::object(R"({"provider":"claude_agent","api_key":"",
        "display_name":"Claude","scopes":["chat"],"default_model":"default",
        "account_config":{"transport":"local_agent","local_agent_id":"agent-here"}})"));
    EXPECT_EQ(backend.requests("POST", "/api/v1/provider-accounts/acc-new/initialize").size(), 1)
        << "a failed initialisation still connects";
    EXPECT_EQ(connection.state(), Case::alreadyConnected);
    // This test serves no list with acc-new, so the account held here comes from the answer to the
    // POST.
    ASSERT_TRUE(connection.account());
    EXPECT_EQ(connection.account()->id, QStringLiteral("acc-new"));
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Claude connected."));
}

TEST_F(ClaudeConnectionModelTest, AConnectThatCannotReachTheRelayOrCreateFailsAndDropsTheRelay)
{
    const QString relayFailure = QStringLiteral("This computer couldn't connect to Quorell, so Claude can't be "
                                                "reached. Check your connection and try again.");
    // The relay never connects, so the connect gives up after 20 s of virtual time.
    relay.connectedAtCheck.reset();
    ClaudeConnectionModel &connection = makeModel();
    const auto [none, passed] = runPassingTime(connection.connect());
    EXPECT_FALSE(none);
    EXPECT_EQ(passed, 20s);
    EXPECT_EQ(connection.state().statusText(), relayFailure);
    EXPECT_EQ(announcer.texts().last(), relayFailure);
    EXPECT_FALSE(relay.wanted);
    // The relay is waited for before anything is created, so a failure here leaves no account on
    // the server that couldn't be reached.
    EXPECT_TRUE(backend.requests("POST", "/api/v1/provider-accounts").isEmpty());

    // The relay is up at the first look now, so the failure comes from the POST. The same model is
    // used on purpose: a failed connect can be tried again.
    relay.connectedAtCheck = 1;
    backend.on("POST", "/api/v1/provider-accounts").always(fake::Reply::json(QJsonObject(), 500));
    const auto [failed, ignored] = runPassingTime(connection.connect());
    EXPECT_FALSE(failed);
    EXPECT_EQ(connection.state().statusText(), QStringLiteral("Claude couldn't be connected. Try again."));
    EXPECT_FALSE(relay.wanted);
    EXPECT_FALSE(connection.account());
}

TEST_F(ClaudeConnectionModelTest, MoveBindsTheHeldAccountHereAndLoadsAgain)
{
    // The slash in the id must be escaped in the path. Unescaped, acc/2 would make two path
    // segments; the request is looked up below as acc%2F2.
    const QJsonArray elsewhere{claudeAccount(QStringLiteral("acc/2"), QStringLiteral("agent-elsewhere"))};
    serveAccounts(elsewhere);
    ClaudeConnectionModel &connection = makeModel();
    runTask(connection.load());
    ASSERT_EQ(connection.state(), Case::otherMac);

    // Fails one request only; the reply set further down serves the second try.
    backend.on("PATCH", "/api/v1/provider-accounts/{id}").once(fake::Reply::json(QJsonObject(), 500));
    // runPassingTime() is used with tasks that return a value, and moveToThisMac() returns none,
    // so a small coroutine around it gives a bool.
    runPassingTime([&]() -> QCoro::Task<bool> {
        co_await connection.moveToThisMac();
        co_return true;
    }());
    EXPECT_EQ(connection.state().statusText(), QStringLiteral("Claude couldn't be moved to this computer. Try again."));
    EXPECT_FALSE(relay.wanted) << "the account still runs elsewhere";

    backend.on("PATCH", "/api/v1/provider-accounts/{id}")
        .always(fake::Reply::json(claudeAccount(QStringLiteral("acc/2"), relay.agentId)));
    // The move ends with a load, so the list must already show the new binding, or that load would
    // put the state back to otherMac.
    serveAccounts(QJsonArray{claudeAccount(QStringLiteral("acc/2"), relay.agentId)});
    runPassingTime([&]() -> QCoro::Task<bool> {
        co_await connection.moveToThisMac();
        co_return true;
    }());
    const QList<fake::Request> moves = backend.requests("PATCH", "/api/v1/provider-accounts/acc%2F2");
    // One from the failed try and one from the good one. The body sent changes the agent id and
    // leaves the rest of the account out.
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves.last().json().object(), test::object(R"({"account_config":{"local_agent_id":"agent-here"}})"));
    EXPECT_EQ(connection.state(), Case::alreadyConnected);
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Claude now runs on this computer."));
}

TEST_F(ClaudeConnectionModelTest, MoveWithoutAnAccountDoesNothing)
{
    ClaudeConnectionModel &connection = makeModel();
    // Nothing was loaded, so the model holds no account and is still in checking, the state it
    // starts in.
    runTask(connection.moveToThisMac());
    EXPECT_EQ(connection.state(), Case::checking);
    EXPECT_EQ(relay.reconnects, 0);
    // Not only is no PATCH sent, the load that follows a move is left out too.
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace
} // namespace quorell::test
