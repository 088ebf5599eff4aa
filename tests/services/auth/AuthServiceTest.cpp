/*
 * Feeds the service identity events and checks how it follows them. An event counts when it
 * matches the client's current user; it then moves the session generation and leads to an
 * adoption, a reset, or a reset followed by an adoption when the account changed. The tests read
 * the collaborators' step list for the order of the work and the service's getters for the
 * resulting state. Work that outlives its generation or the service, such as the fallback load of
 * the user, must come to nothing.
 */
#include "services/auth/AuthService.h"

#include "tests/services/AuthTestFixture.h"

#include <algorithm>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;

// Returns the raw tick count without converting it, so it matches a helper stamp as long as the
// clock's time points count nanoseconds.
quint64 nanosecondsNow(const Clock &clock)
{
    return quint64(clock.monotonicNow().time_since_epoch().count());
}

// The steps of an event that reports nobody, in the order they must be logged. A switch between
// accounts shares the first three and then goes its own way, so it spells its list out.
const QStringList kSignOutReset{
    QStringLiteral("appStateResetForSignOut"),
    QStringLiteral("pushResetForAccountChange"),
    QStringLiteral("forgetWorkspaceFiles"),
    QStringLiteral("localAgentAdvanceSyncDebounceGeneration"),
    QStringLiteral("localAgentForgetAccount"),
};

// The steps of adopting a user. A repeated event for the same user logs the pair again.
const QStringList kAdoption{QStringLiteral("loadDiskSnapshotIfNeeded"), QStringLiteral("refreshBootstrap")};

TEST_F(AuthServiceTest, StartsLoadingAndRestoringWithTheListenerRegistered)
{
    EXPECT_TRUE(service().isLoading());
    EXPECT_TRUE(service().isRestoringSession());
    EXPECT_FALSE(service().isAuthenticated());
    EXPECT_EQ(service().authSessionGeneration(), 0);
    EXPECT_EQ(identity.listenerCount(), 1);
}

TEST_F(AuthServiceTest, NobodyRestoredResetsEverythingInOrderAndOnlyThenEndsRestoring)
{
    service();
    // The last step of the reset is held open, so the state can be looked at when everything
    // before it has run.
    auto forget = collaborators.hold(QStringLiteral("localAgentForgetAccount"));
    // Set to the opposite of what the reset should leave, as is the linked turn attempt below:
    // neither shows up in the step list, so their state has to prove that the reset reached them.
    liveActivities.setEndLeftovers(false);
    const QString turn = analytics.startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::byokCloud, {});
    analytics.linkTurnAttempt(turn, QStringLiteral("m1"));

    report(std::nullopt);
    EXPECT_TRUE(service().isRestoringSession()) << "the local agent disconnect comes first";
    EXPECT_TRUE(service().isLoading());
    forget.finish();
    settle();

    EXPECT_EQ(collaborators.steps, kSignOutReset);
    EXPECT_FALSE(service().isRestoringSession());
    EXPECT_FALSE(service().isLoading());
    EXPECT_EQ(service().authSessionGeneration(), 1);
    EXPECT_TRUE(liveActivities.endLeftovers());
    EXPECT_FALSE(analytics.turnAttemptId(QStringLiteral("m1")));
    EXPECT_FALSE(service().currentClaudeSessionStamp());
}

TEST_F(AuthServiceTest, AdoptsAUserWithANewHelperStampAndRefreshesTheBootstrap)
{
    QStringList sessionChanges;
    service();
    QObject::connect(&service(), &AuthService::changed, [&](AuthService::Field field) {
        // Other fields change during an adoption too; filtering for this one shows that it is
        // announced once, with the new value already readable from the service.
        if (field == AuthService::Field::isAuthenticated)
            sessionChanges.append(QStringLiteral("authenticated %1").arg(service().isAuthenticated()));
    });
    report(userA());

    EXPECT_EQ(collaborators.steps, kAdoption);
    EXPECT_EQ(service().firebaseSessionID(), QStringLiteral("uid-a"));
    EXPECT_EQ(currentAccount.accountId(), QStringLiteral("uid-a"));
    EXPECT_TRUE(service().isAuthenticated());
    EXPECT_FALSE(service().isLoading());
    EXPECT_FALSE(service().isRestoringSession());
    EXPECT_FALSE(service().currentUser()) << "the bootstrap hands the user over";
    EXPECT_EQ(sessionChanges, QStringList{QStringLiteral("authenticated 1")});
    EXPECT_EQ(service().currentSessionIdentity(), (AuthService::SessionIdentity{QStringLiteral("uid-a"), 1}));
    // The stamp is the clock's reading at adoption, and the clock has not moved since.
    EXPECT_EQ(service().currentClaudeSessionStamp(), nanosecondsNow(clock));
}

TEST_F(AuthServiceTest, TheSameUserAgainMovesTheGenerationAndAdoptsAgainWithoutAReset)
{
    report(userA());
    const auto stamp = service().currentClaudeSessionStamp();
    // Without moving the clock a newly made stamp would equal the old one, and the comparison
    // below would prove nothing.
    clock.advance(5s);
    report(userA());

    EXPECT_EQ(collaborators.steps, kAdoption + kAdoption);
    EXPECT_EQ(service().authSessionGeneration(), 2);
    EXPECT_EQ(service().currentClaudeSessionStamp(), stamp);
}

TEST_F(AuthServiceTest, SwitchingAccountsEndsTheOldHelperSessionResetsAndAdoptsTheNewUser)
{
    report(userA());
    const quint64 stampA = *service().currentClaudeSessionStamp();
    collaborators.steps.clear();
    // Gives B's stamp a different value from A's, which the last check depends on.
    clock.advance(5s);
    report(userB());

    // The old helper session is ended under A's stamp although the service has taken up B by then,
    // so the stamp must be captured before it is replaced. The local agent closes its gateway
    // clients here instead of forgetting the account.
    const QStringList expected{
        QStringLiteral("appStateResetForSignOut"),
        QStringLiteral("pushResetForAccountChange"),
        QStringLiteral("forgetWorkspaceFiles"),
        QStringLiteral("loadDiskSnapshotIfNeeded"),
        // Then the tasks, in the order they were started.
        QStringLiteral("endHelperAccountSession %1").arg(stampA),
        QStringLiteral("localAgentCloseGatewayClients"),
        QStringLiteral("refreshBootstrap"),
    };
    EXPECT_EQ(collaborators.steps, expected);
    EXPECT_EQ(service().firebaseSessionID(), QStringLiteral("uid-b"));
    EXPECT_EQ(currentAccount.accountId(), QStringLiteral("uid-b"));
    EXPECT_EQ(service().currentClaudeSessionStamp(), nanosecondsNow(clock));
    EXPECT_NE(service().currentClaudeSessionStamp(), stampA);
}

TEST_F(AuthServiceTest, ASignOutEventEndsTheHelperSessionAndClearsTheSession)
{
    report(userA());
    const quint64 stamp = *service().currentClaudeSessionStamp();
    collaborators.steps.clear();
    report(std::nullopt);

    // Nobody asked for it (the identity service ended the session): the work waits for the person.
    QStringList expected = QStringList{QStringLiteral("appStateSetAsideWorkOf uid-a")} + kSignOutReset;
    // Setting the work aside comes before the app state reset, and the helper session ends after
    // the whole reset. A sign-out the person asked for logs no set-aside step.
    expected.append(QStringLiteral("endHelperAccountSession %1").arg(stamp));
    EXPECT_EQ(collaborators.steps, expected);
    EXPECT_FALSE(service().firebaseSessionID());
    EXPECT_FALSE(service().isAuthenticated());
    EXPECT_FALSE(currentAccount.accountId());
    EXPECT_FALSE(service().currentClaudeSessionStamp());
    EXPECT_EQ(service().authSessionGeneration(), 2);
}

TEST_F(AuthServiceTest, AnEventForAnotherUserThanTheCurrentOneIsIgnored)
{
    service();
    // The event is checked against the client's current user, not taken at its word. With B
    // current, a late event for A is dropped, and so is one that reports nobody. In the last row
    // the users match, but the client is not configured.
    const struct
    {
        const char *name;
        std::optional<IdentityUser> current;
        bool configured;
        std::optional<IdentityUser> reported;
    } cases[] = {
        {"another user is current", userB(), true, userA()},
        {"nobody is current", std::nullopt, true, userA()},
        {"a user is current, none reported", userB(), true, std::nullopt},
        {"the client is not configured", userA(), false, userA()},
    };
    // One service goes through all rows, so the generation must still be 0 after the last; an
    // event accepted by mistake would show in its own row and in those after it.
    for (const auto &c : cases) {
        identity.user = c.current;
        identity.configured = c.configured;
        identity.notify(c.reported);
        settle();
        EXPECT_EQ(service().authSessionGeneration(), 0) << c.name;
        EXPECT_TRUE(collaborators.steps.isEmpty()) << c.name;
        EXPECT_TRUE(service().isRestoringSession()) << c.name;
    }
}

TEST_F(AuthServiceTest, SessionIdentityAndStampNeedTheAdoptedUserToBeCurrent)
{
    report(userA());
    identity.user = userB(); // the listener has not run yet
    EXPECT_FALSE(service().currentSessionIdentity());
    EXPECT_FALSE(service().currentClaudeSessionStamp());
    // Both answers are worked out on reading: they come back as soon as the client's user and
    // configuration fit the adopted session again, without another event.
    identity.user = userA();
    identity.configured = false;
    EXPECT_FALSE(service().currentSessionIdentity());
    identity.configured = true;
    EXPECT_TRUE(service().currentSessionIdentity());
    EXPECT_TRUE(service().currentClaudeSessionStamp());
}

TEST_F(AuthServiceTest, IdTokenIsTheCurrentUsersAndNothingOnceAnotherUserIsSignedIn)
{
    identity.user = userA();
    EXPECT_EQ(runTask(AuthService::idToken(identity, std::nullopt)), QStringLiteral("token-a"));
    EXPECT_EQ(runTask(AuthService::idToken(identity, QStringLiteral("uid-a"))), QStringLiteral("token-a"));
    // An expected uid that is not the current user's gives no token, while nullopt above accepts
    // whoever is signed in.
    EXPECT_FALSE(runTask(AuthService::idToken(identity, QStringLiteral("uid-b"))));

    identity.tokens.remove(QStringLiteral("uid-a"));
    EXPECT_FALSE(runTask(AuthService::idToken(identity, std::nullopt))) << "a failed token is none";

    identity.tokens.insert(QStringLiteral("uid-a"), QStringLiteral("token-a"));
    // Switches the user while the token is being fetched. The uid matched at the start, so a check
    // after the wait is what keeps A's token from being handed out under B.
    identity.onIdToken = [this] { identity.user = userB(); };
    EXPECT_FALSE(runTask(AuthService::idToken(identity, QStringLiteral("uid-a"))));

    identity.onIdToken = {};
    identity.user.reset();
    EXPECT_FALSE(runTask(AuthService::idToken(identity, std::nullopt)));
    EXPECT_FALSE(signedIn.currentFirebaseUserID());
}

TEST_F(AuthServiceTest, ABootstrapThatFailsLoadsTheUserFromAuthMe)
{
    backend.on("GET", "/api/v1/auth/me")
        .always(fake::Reply::json(userJson(QStringLiteral("u1"), QStringLiteral("Ada L"))));
    // The refresh ends without delivering a user, which sends the service to the backend for the
    // record.
    collaborators.bootstrapDelivers = false;
    report(userA());

    ASSERT_TRUE(pumpUntil([&] { return service().currentUser().has_value(); }));
    EXPECT_EQ(service().currentUser()->name, QStringLiteral("Ada L"));
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer token-a");
    // The fallback also hands the loaded user's id to the collaborators, for the onboarding.
    EXPECT_EQ(collaborators.onboardingUser, QStringLiteral("u1"));
}

TEST_F(AuthServiceTest, ABootstrapThatFailsAfterTheSessionMovedOnLoadsNothing)
{
    backend.on("GET", "/api/v1/auth/me").always(fake::Reply::json(userJson(QStringLiteral("u1"))));
    collaborators.bootstrapDelivers = false;
    // Holds the refresh of generation 1 until generation 2 has started its own, so the older one
    // ends last and finds its session outdated.
    auto bootstrap = collaborators.hold(QStringLiteral("refreshBootstrap"));
    const auto refreshes = [&] { return collaborators.steps.count(QStringLiteral("refreshBootstrap")); };
    report(userA());
    ASSERT_TRUE(pumpUntil([&] { return refreshes() == 1; }));
    report(userA()); // a newer generation, whose own refresh delivers nothing either
    ASSERT_TRUE(pumpUntil([&] { return refreshes() == 2; }));
    bootstrap.finish();
    // The load may write the identity's display name back ("PUT") as well.
    const auto loads = [&] {
        return std::count_if(backend.requests().cbegin(), backend.requests().cend(),
            [](const fake::Request &request) { return request.method == "GET"; });
    };
    ASSERT_TRUE(pumpUntil([&] { return loads() > 0; }));
    // Gives a second load the time to arrive; the wait above ends at the first.
    settle();
    EXPECT_EQ(loads(), 1) << "only the current generation loads";
}

TEST_F(AuthServiceTest, AFallbackLoadWaitingToRetryEndsWithTheService)
{
    backend.on("GET", "/api/v1/auth/me").always(fake::Reply::json(QJsonObject(), 500));
    collaborators.bootstrapDelivers = false;
    report(userA());
    // The 500 reply leaves the load asleep on the clock until its next try.
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    destroyService();
    settle();
    // The clock is not advanced, so the sleeper went away because the load was cancelled with the
    // service, and no second request followed.
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(AuthServiceTest, DestroyingTheServiceRemovesTheListener)
{
    service();
    // A second service on the same fakes makes the count tell the two apart: removing its listener
    // must leave the first one's in place.
    auto other = std::make_unique<AuthService>(AuthService::Dependencies{.identity = identity,
        .signedIn = signedIn,
        .api = api,
        .analytics = analytics,
        .liveActivities = liveActivities,
        .currentAccount = currentAccount,
        .collaborators = collaborators,
        .clock = clock,
        .oauthCredential = {}});
    EXPECT_EQ(identity.listenerCount(), 2);
    other.reset();
    EXPECT_EQ(identity.listenerCount(), 1);
}

} // namespace
} // namespace quorell::test
