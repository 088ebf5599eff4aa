#include "services/auth/SignedInAccount.h"

#include "api/client/APIError.h"
#include "services/auth/AuthService.h"
#include "tests/services/AuthTestFixture.h"

namespace quorell::test {
namespace {

// The account object as the session service feeds it.
class SignedInAccountTest : public AuthServiceTest
{};

TEST_F(SignedInAccountTest, FollowsASignOutAndASignInToAnotherAccount)
{
    EXPECT_FALSE(signedIn.currentFirebaseUserID());
    EXPECT_THROW(signedIn.requireFirebaseUserID(), APIError);
    report(userA());
    service().adoptUser(User{.id = QStringLiteral("u1")}, QStringLiteral("uid-a"));
    const qint64 first = signedIn.sessionGeneration();
    EXPECT_EQ(signedIn.currentFirebaseUserID(), QStringLiteral("uid-a"));
    EXPECT_EQ(signedIn.requireFirebaseUserID(), QStringLiteral("uid-a"));
    EXPECT_EQ(signedIn.signedInAs(QStringLiteral("uid-a")), QStringLiteral("uid-a"));
    EXPECT_EQ(signedIn.backendUserId(), QStringLiteral("u1"));
    EXPECT_TRUE(signedIn.isCurrent(first, QStringLiteral("uid-a")));

    // The identity client changes user before the service hears of it; the
    // uid follows at once, the generation once the service has.
    identity.user.reset();
    EXPECT_FALSE(signedIn.currentFirebaseUserID());
    EXPECT_FALSE(signedIn.isCurrent(first, QStringLiteral("uid-a")));
    report(std::nullopt);
    const qint64 signedOut = signedIn.sessionGeneration();
    EXPECT_GT(signedOut, first);
    EXPECT_EQ(signedIn.backendUserId(), std::nullopt);

    report(userB());
    const qint64 second = signedIn.sessionGeneration();
    EXPECT_GT(second, signedOut);
    EXPECT_EQ(second, service().authSessionGeneration());
    EXPECT_EQ(signedIn.currentFirebaseUserID(), QStringLiteral("uid-b"));
    EXPECT_EQ(signedIn.signedInAs(QStringLiteral("uid-a")), std::nullopt);
    EXPECT_FALSE(signedIn.isCurrent(first, QStringLiteral("uid-a")));
    EXPECT_FALSE(signedIn.isCurrent(first, QStringLiteral("uid-b")));
    EXPECT_TRUE(signedIn.isCurrent(second, QStringLiteral("uid-b")));
    EXPECT_EQ(signedIn.backendUserId(), std::nullopt) << "nothing of the first account is left";
}

// The first account's record arrives after the switch to the second one: it
// is not adopted, and the backend id stays the second account's.
TEST_F(SignedInAccountTest, AnOldAccountsRecordArrivingAfterTheSwitchIsNotApplied)
{
    collaborators.bootstrapDelivers = false;
    fake::Route &me = backend.on("GET", "/api/v1/auth/me");
    const std::shared_ptr<fake::Gate> firstLoad = me.hold();
    me.always(fake::Reply::json(userJson(QStringLiteral("u2"))));
    report(userA());
    ASSERT_TRUE(pumpUntil([&] { return firstLoad->hasArrived(); }));

    report(userB());
    ASSERT_TRUE(pumpUntil([&] { return signedIn.backendUserId() == QStringLiteral("u2"); }));
    firstLoad->release(fake::Reply::json(userJson(QStringLiteral("u1"))));
    settle();

    EXPECT_EQ(signedIn.backendUserId(), QStringLiteral("u2"));
    ASSERT_TRUE(service().currentUser());
    EXPECT_EQ(service().currentUser()->id, QStringLiteral("u2"));
}

} // namespace
} // namespace quorell::test
