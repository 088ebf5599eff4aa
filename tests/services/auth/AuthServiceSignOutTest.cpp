/*
 * Runs signOut() and deleteAccount() against fakes and compares the clean-up steps, the identity
 * client's calls and the session left behind. The collaborators log their steps by name in one
 * list and can hold a step open, so a test can change the session or move the clock while the task
 * waits. signOut() cleans up first, then signs the client out and clears the session itself.
 * deleteAccount() asks the backend first and leaves uid and generation to the listener. Both look
 * at the session again after a wait and leave a newer one alone.
 */
#include "services/auth/AuthService.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/services/AuthTestFixture.h"

namespace quorell::test {
namespace {

using namespace std::chrono_literals;
using Call = FakeIdentityClient::Call;

class AuthServiceSignOut : public AuthServiceTest
{
protected:
    // Signed in as A, with the listener's steps forgotten.
    void signInA()
    {
        report(userA());
        // The stamp is an optional read without a check, so A must be adopted by the time the
        // report returns; with no current session there is no stamp.
        stampA = *service().currentClaudeSessionStamp();
        collaborators.steps.clear();
    }

    // Kept from the sign-in because the service gives no stamp once the session is gone, while the
    // last clean-up step still has to name it.
    quint64 stampA = 0;
};

TEST_F(AuthServiceSignOut, DeregistersFlushesResetsSignsOutAndClearsTheSession)
{
    signInA();
    runTask(service().signOut());
    settle();

    // Compared as a whole, so order counts: the two steps that name the uid run inside the
    // begin/end deregistering pair and before the flush, and the helper session ends last, under
    // the stamp it was given at sign-in.
    const QStringList expected{
        QStringLiteral("pushBeginDeregistering"),
        QStringLiteral("pushResetForAccountChange"),
        QStringLiteral("pushReportPresence false uid-a"),
        QStringLiteral("pushDisableDevice uid-a"),
        QStringLiteral("placeStoreFlush"),
        QStringLiteral("appStateResetForSignOut"),
        QStringLiteral("pushEndDeregistering"),
        QStringLiteral("endHelperAccountSession %1").arg(stampA),
    };
    EXPECT_EQ(collaborators.steps, expected);
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signOut")});
    // Adopting A made the generation 1 and the sign-out makes it 2. No event is reported here, so
    // signOut() clears the session on its own.
    EXPECT_EQ(service().authSessionGeneration(), 2);
    EXPECT_FALSE(service().firebaseSessionID());
    EXPECT_FALSE(service().isAuthenticated());
    EXPECT_FALSE(currentAccount.accountId());
    EXPECT_FALSE(service().currentClaudeSessionStamp());
}

TEST_F(AuthServiceSignOut, WithNobodySignedInItStillFlushesResetsAndSignsOut)
{
    report(std::nullopt);
    collaborators.steps.clear();
    runTask(service().signOut());

    // Without a uid the presence report and the device step drop out, and without a stamp so does
    // the end of the helper session.
    EXPECT_EQ(collaborators.steps,
        (QStringList{QStringLiteral("pushBeginDeregistering"), QStringLiteral("pushResetForAccountChange"),
            QStringLiteral("placeStoreFlush"), QStringLiteral("appStateResetForSignOut"),
            QStringLiteral("pushEndDeregistering")}));
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signOut")});
}

TEST_F(AuthServiceSignOut, APresenceReportAndAFlushThatHangGetThreeSecondsEach)
{
    signInA();
    // Neither hold is finished in this test, so the time limits alone can move the sign-out on.
    collaborators.hold(QStringLiteral("pushReportPresence"));
    collaborators.hold(QStringLiteral("placeStoreFlush"));
    Watched signOut;
    watch(service().signOut(), signOut);
    settle();
    // One millisecond short of the limit the presence report still blocks the flush; the next one
    // makes 3000 ms and lets it start.
    clock.advance(2999ms);
    settle();
    EXPECT_FALSE(collaborators.steps.contains(QStringLiteral("placeStoreFlush")));
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return collaborators.steps.contains(QStringLiteral("placeStoreFlush")); }));
    settle();
    // The flush has a limit of its own: the three seconds spent on the presence report do not
    // count against it, so another full three are needed.
    EXPECT_FALSE(signOut.done);
    clock.advance(3s);
    ASSERT_TRUE(pumpUntil([&] { return signOut.done; }));
    EXPECT_FALSE(signOut.error);
    EXPECT_EQ(identity.calls, QStringList{QStringLiteral("signOut")});
}

TEST_F(AuthServiceSignOut, ASignInDuringTheWaitsLeavesTheNewSessionAlone)
{
    signInA();
    auto disable = collaborators.hold(QStringLiteral("pushDisableDevice"));
    Watched signOut;
    watch(service().signOut(), signOut);
    report(userB());
    // Drops what the switch to B logged, so the list below holds just what the rest of the
    // sign-out does: it closes the deregistering it began and skips flush, reset and client
    // sign-out.
    collaborators.steps.clear();
    disable.finish();
    ASSERT_TRUE(pumpUntil([&] { return signOut.done; }));

    EXPECT_FALSE(signOut.error);
    EXPECT_EQ(collaborators.steps, QStringList{QStringLiteral("pushEndDeregistering")});
    EXPECT_TRUE(identity.calls.isEmpty());
    EXPECT_EQ(service().firebaseSessionID(), QStringLiteral("uid-b"));
    EXPECT_TRUE(service().isAuthenticated());
}

TEST_F(AuthServiceSignOut, AFlushDuringWhichTheSessionMovedOnSignsNothingOut)
{
    report(std::nullopt);
    auto flush = collaborators.hold(QStringLiteral("placeStoreFlush"));
    Watched signOut;
    watch(service().signOut(), signOut);
    // The generation moves while the flush is open, so the check after the flush has to stop both
    // the app state reset and the client's sign-out.
    report(userB());
    collaborators.steps.clear();
    flush.finish();
    ASSERT_TRUE(pumpUntil([&] { return signOut.done; }));
    EXPECT_EQ(collaborators.steps, QStringList{QStringLiteral("pushEndDeregistering")});
    EXPECT_TRUE(identity.calls.isEmpty());
}

TEST_F(AuthServiceSignOut, ARefusedSignOutThrowsTheClientsErrorAfterTheCleanUp)
{
    signInA();
    identity.setFailure(Call::signOut, IdentityErrorCode::keychainError);
    try {
        runTask(service().signOut());
        FAIL() << "signed out";
    } catch (const IdentityError &error) {
        EXPECT_EQ(error.code(), IdentityErrorCode::keychainError) << "passed on unmapped";
    }
    EXPECT_TRUE(collaborators.steps.contains(QStringLiteral("appStateResetForSignOut")));
    EXPECT_EQ(collaborators.steps.last(), QStringLiteral("pushEndDeregistering"));
    // The client still has A, so the session stays usable at generation 1 although the app state
    // was already reset.
    EXPECT_EQ(service().firebaseSessionID(), QStringLiteral("uid-a"));
    EXPECT_TRUE(service().isAuthenticated());
    EXPECT_EQ(service().authSessionGeneration(), 1);
}

TEST_F(AuthServiceSignOut, DeletingTheAccountResetsTheAppAndSignsOutButLeavesTheSessionToTheListener)
{
    backend.on("DELETE", "/api/v1/auth/me").always(fake::Reply::empty(204));
    signInA();
    runTask(service().deleteAccount());
    settle();

    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer token-a");
    EXPECT_EQ(collaborators.steps,
        (QStringList{QStringLiteral("appStateResetForSignOut"),
            QStringLiteral("endHelperAccountSession %1").arg(stampA)}));
    EXPECT_EQ(identity.calls, (QStringList{QStringLiteral("idToken uid-a"), QStringLiteral("signOut")}));
    EXPECT_FALSE(service().isAuthenticated());
    // Unlike after signOut(), uid and generation stay as they were until the listener reports the
    // change; just isAuthenticated turns false at once.
    EXPECT_EQ(service().firebaseSessionID(), QStringLiteral("uid-a"));
    EXPECT_EQ(service().authSessionGeneration(), 1);
}

TEST_F(AuthServiceSignOut, AFailedSignOutAfterTheDeletionIsIgnored)
{
    backend.on("DELETE", "/api/v1/auth/me").always(fake::Reply::empty(204));
    signInA();
    identity.setFailure(Call::signOut, IdentityErrorCode::keychainError);
    // runTask would rethrow an error of the task, so getting past this line shows that the
    // client's refusal was swallowed.
    runTask(service().deleteAccount());
    EXPECT_FALSE(service().isAuthenticated());
}

TEST_F(AuthServiceSignOut, ARefusedDeletionThrowsAndChangesNothing)
{
    backend.on("DELETE", "/api/v1/auth/me")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 403));
    signInA();
    const auto error = apiErrorOf(service().deleteAccount());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->httpStatus(), 403);
    EXPECT_TRUE(collaborators.steps.isEmpty());
    EXPECT_TRUE(service().isAuthenticated());
}

TEST_F(AuthServiceSignOut, ADeletionWhoseSessionMovedOnBeforeTheReplyCleansNothingUp)
{
    const auto gate = backend.on("DELETE", "/api/v1/auth/me").hold();
    signInA();
    Watched deletion;
    watch(service().deleteAccount(), deletion);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // The same user again is enough: the generation goes from 1 to 2, and the deletion started
    // under 1 no longer owns the session.
    report(userA());
    collaborators.steps.clear();
    gate->release(fake::Reply::empty(204));
    ASSERT_TRUE(pumpUntil([&] { return deletion.done; }));

    EXPECT_FALSE(deletion.error);
    EXPECT_TRUE(collaborators.steps.isEmpty());
    EXPECT_FALSE(identity.calls.contains(QStringLiteral("signOut")));
    EXPECT_TRUE(service().isAuthenticated());
}

TEST_F(AuthServiceSignOut, AGenerationReadBeforeAChangeIsNoLongerCurrent)
{
    report(userA());
    const qint64 before = service().authSessionGeneration();
    EXPECT_TRUE(service().isSessionCurrent(before, QStringLiteral("uid-a")));
    EXPECT_FALSE(service().isSessionCurrent(before, QStringLiteral("uid-b")));
    report(userA());
    EXPECT_FALSE(service().isSessionCurrent(before, QStringLiteral("uid-a"))) << "the same user stays signed in";
    // An up-to-date generation and the right uid do not suffice when the client is not configured.
    identity.configured = false;
    EXPECT_FALSE(service().isSessionCurrent(service().authSessionGeneration(), QStringLiteral("uid-a")));
}

} // namespace
} // namespace quorell::test
