/*
 * Drives AuthService's handling of the backend's user record against a fake identity client, HTTP
 * backend and clock. A record arrives through adoptUser or loadCurrentUser, gets a blank name
 * filled from the identity display name and is published as currentUser. A filled name is then
 * sent back with a PUT, whose reply replaces the published record. Adoption also loads the
 * onboarding flag stored for that user id, and completeOnboarding saves it. Replies that return
 * after the session or epoch has moved on are dropped, so several tests hold a reply or a retry
 * and change the session in between.
 */
#include "services/auth/AuthService.h"

#include "api/client/APIError.h"
#include "tests/services/AuthTestFixture.h"

#include <QtCore/QJsonDocument>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;

class AuthServiceProfile : public AuthServiceTest
{
protected:
    // Signed in as A, whose display name is displayName.
    void signInA(const std::optional<QString> &displayName)
    {
        IdentityUser a = userA();
        a.displayName = displayName;
        report(a);
        // Drops the steps recorded while signing in, so that lists compared later start with the
        // call under test.
        collaborators.steps.clear();
    }

    // The organization is there so that a test can see the profile survive the filling and travel
    // with the write-back.
    static User record(const std::optional<QString> &name)
    {
        return User{.id = QStringLiteral("u1"),
            .email = QStringLiteral("a@example.com"),
            .name = name,
            .profile = UserProfile{.organization = QStringLiteral("Org")}};
    }

    // Needs at least one request to have been sent, since last() on an empty list is invalid.
    QJsonObject sentBody() const { return QJsonDocument::fromJson(backend.requests().last().body).object(); }
};

// A name is blank when it is absent, empty or just whitespace, tabs included. The display name is
// trimmed before use, so "  Ada L \n" gives "Ada L", but a name with letters keeps its spaces: "
// Bo " stays as it is.
TEST_F(AuthServiceProfile, TheFallbackFillsOnlyABlankName)
{
    const struct
    {
        const char *name;
        std::optional<QString> recordName;
        std::optional<QString> displayName;
        std::optional<QString> expected;
    } cases[] = {
        {"spaces only, a display name with spaces", QStringLiteral("   "), QStringLiteral("  Ada L \n"),
            QStringLiteral("Ada L")},
        {"absent, a display name", std::nullopt, QStringLiteral("Ada"), QStringLiteral("Ada")},
        {"blank, no display name", QStringLiteral(" \t"), std::nullopt, std::nullopt},
        {"blank, a blank display name", QString(), QStringLiteral("  "), std::nullopt},
        {"absent, no display name", std::nullopt, std::nullopt, std::nullopt},
        {"letters with spaces around", QStringLiteral("  Bo "), QStringLiteral("Ada"), QStringLiteral("  Bo ")},
    };
    service();
    for (const auto &c : cases) {
        // The display name is read from the identity client's current user at the time of the
        // call, so replacing the user between rows is enough.
        identity.user = IdentityUser{.uid = QStringLiteral("uid-a"), .displayName = c.displayName};
        const User filled = service().userWithDisplayNameFallback(record(c.recordName));
        EXPECT_EQ(filled.name, c.expected) << c.name;
        EXPECT_EQ(filled.profile->organization, QStringLiteral("Org")) << c.name;
    }
    // With nobody signed in there is nothing to fill from, and the blank name becomes std::nullopt
    // instead of staying a space.
    identity.user.reset();
    EXPECT_EQ(service().userWithDisplayNameFallback(record(QStringLiteral(" "))).name, std::nullopt);
}

TEST_F(AuthServiceProfile, AdoptingABlankNameWritesTheDisplayNameBackAndTakesTheReply)
{
    // The server's name differs from the filled one so that the two publications can be told
    // apart.
    backend.on("PUT", "/api/v1/auth/me")
        .always(fake::Reply::json(userJson(QStringLiteral("u1"), QStringLiteral("Ada L (server)"))));
    signInA(QStringLiteral("  Ada L  "));
    // The filled name is returned and published before the PUT is answered. The server's version
    // shows up later, once the event loop has run.
    const User filled = service().adoptUser(record(QStringLiteral("   ")), QStringLiteral("uid-a"));
    EXPECT_EQ(filled.name, QStringLiteral("Ada L"));
    EXPECT_EQ(service().currentUser()->name, QStringLiteral("Ada L"));
    EXPECT_TRUE(service().isAuthenticated());

    ASSERT_TRUE(pumpUntil([&] { return service().currentUser()->name == QStringLiteral("Ada L (server)"); }));
    // The body holds the trimmed name and the record's profile, but neither id nor email.
    EXPECT_EQ(sentBody(),
        (QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada L")},
            {QStringLiteral("profile"), QJsonObject{{QStringLiteral("organization"), QStringLiteral("Org")}}}}));
}

TEST_F(AuthServiceProfile, AWriteBackThatReturnsAfterASessionChangeIsDropped)
{
    const auto gate = backend.on("PUT", "/api/v1/auth/me").hold();
    signInA(QStringLiteral("Ada"));
    service().adoptUser(record(std::nullopt), QStringLiteral("uid-a"));
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // Reporting the same identity user again is enough to make the pending reply stale, even
    // though the uid hasn't changed. The record adopted earlier stays published.
    report(userA());
    gate->release(fake::Reply::json(userJson(QStringLiteral("u1"), QStringLiteral("late"))));
    // The expected result is that nothing happens, so there is no condition to pump for. Settling
    // gives a wrongly accepted "late" time to show.
    settle();
    settle();
    EXPECT_EQ(service().currentUser()->name, QStringLiteral("Ada"));
}

TEST_F(AuthServiceProfile, NamesThatNeedNoFillingAreNotWrittenBack)
{
    signInA(std::nullopt);
    EXPECT_EQ(service().adoptUser(record(QStringLiteral("  ")), QStringLiteral("uid-a")).name, std::nullopt);
    signInA(QStringLiteral("Ada"));
    EXPECT_EQ(service().adoptUser(record(QStringLiteral(" Bo ")), QStringLiteral("uid-a")).name,
        QStringLiteral(" Bo "));
    // Write-backs go out asynchronously, so an empty request list proves nothing until the loop
    // has settled.
    settle();
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AuthServiceProfile, OnboardingCompletedOnTheServerCompletesItHereButNeverClearsIt)
{
    signInA(QStringLiteral("Ada"));
    User done = record(QStringLiteral("Ada"));
    done.settings = UserSettings{.hasCompletedOnboarding = true};
    service().adoptUser(done, QStringLiteral("uid-a"));
    // The order matters. Loading puts the locally stored value in place, so if it ran after the
    // write it would undo the completion that came from the server.
    EXPECT_EQ(collaborators.steps,
        (QStringList{QStringLiteral("loadOnboardingCompletion u1"), QStringLiteral("setHasCompletedOnboarding true")}));

    // A false from the server leaves the loaded value alone: a stored true stays true here, and
    // the emptied store below gives false.
    collaborators.storedOnboarding.insert(QStringLiteral("u1"), true);
    User notDone = record(QStringLiteral("Ada"));
    notDone.settings = UserSettings{.hasCompletedOnboarding = false};
    service().adoptUser(notDone, QStringLiteral("uid-a"));
    EXPECT_TRUE(collaborators.onboardingCompleted);

    collaborators.storedOnboarding.clear();
    service().adoptUser(notDone, QStringLiteral("uid-a"));
    EXPECT_FALSE(collaborators.onboardingCompleted);
}

TEST_F(AuthServiceProfile, ALoadThatFailsThreeTimesWaitsOneThenTwoSecondsAndPublishesTheError)
{
    backend.on("GET", "/api/v1/auth/me")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    signInA(QStringLiteral("Ada"));
    Watched load;
    watch(service().loadCurrentUser(), load);
    // A pending sleeper shows that the first request has failed and its delay has begun. Time
    // advanced before that would not count towards the delay.
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    EXPECT_EQ(backend.requests().size(), 1);
    // 999 ms is one short of the first delay, so there is still one request; the next millisecond
    // reaches 1000 and releases the second.
    clock.advance(999ms);
    settle();
    EXPECT_EQ(backend.requests().size(), 1);
    clock.advance(1ms);
    // Both conditions are needed: the second request must have gone out, and its two-second wait
    // must have begun, before the clock moves again.
    ASSERT_TRUE(pumpUntil([&] { return backend.requests().size() == 2 && clock.pendingSleepers() == 1; }));
    clock.advance(1999ms);
    settle();
    EXPECT_EQ(backend.requests().size(), 2);
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return load.done; }));

    EXPECT_EQ(backend.requests().size(), 3);
    try {
        // The load publishes the APIError itself, not an AppAuthError, so its status can still be
        // read. Another type would escape the catch and fail the test.
        std::rethrow_exception(service().error());
    } catch (const APIError &error) {
        EXPECT_EQ(error.httpStatus(), 503) << "published unmapped";
    }
}

TEST_F(AuthServiceProfile, ASignOutDuringARetryWaitEndsTheLoadQuietly)
{
    backend.on("GET", "/api/v1/auth/me").always(fake::Reply::json(QJsonObject(), 500));
    signInA(QStringLiteral("Ada"));
    Watched load;
    watch(service().loadCurrentUser(), load);
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    // The sign-out lands while the retry sleeps. When the clock wakes it, the load ends without a
    // second request and without publishing an error.
    report(std::nullopt);
    clock.advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return load.done; }));
    EXPECT_FALSE(service().error());
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(AuthServiceProfile, ALoadedRecordIsFilledWrittenBackAndBindsOnboarding)
{
    QJsonObject loaded = userJson(QStringLiteral("u1"), QStringLiteral(" "));
    loaded.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("has_completed_onboarding"), true}});
    backend.on("GET", "/api/v1/auth/me").always(fake::Reply::json(loaded));
    backend.on("PUT", "/api/v1/auth/me")
        .always(fake::Reply::json(userJson(QStringLiteral("u1"), QStringLiteral("Ada (server)"))));
    signInA(QStringLiteral("Ada"));
    runTask(service().loadCurrentUser());

    // By the time runTask returns, the write-back has been answered as well, so the server's name
    // is in place without further pumping.
    EXPECT_EQ(service().currentUser()->name, QStringLiteral("Ada (server)"));
    EXPECT_EQ(sentBody(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada")}}));
    EXPECT_EQ(backend.requests().first().header("Authorization"), "Bearer token-a");
    EXPECT_FALSE(backend.requests().first().hasHeader("X-Wyrle-Key")) << "no key on this machine: sent without";
    EXPECT_TRUE(collaborators.onboardingCompleted);
    EXPECT_FALSE(service().error());
}

TEST_F(AuthServiceProfile, ALoadWithNobodySignedInSendsNothing)
{
    service();
    runTask(service().loadCurrentUser());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AuthServiceProfile, CompletingOnboardingSavesTheKeptSettingsAndAdoptsTheReply)
{
    backend.on("PUT", "/api/v1/auth/me")
        .always(fake::Reply::json(userJson(QStringLiteral("u1"), QStringLiteral("Ada"))));
    signInA(QStringLiteral("Ada"));
    User user = record(QStringLiteral("Ada"));
    user.settings = UserSettings{.theme = QStringLiteral("dark"),
        .language = QStringLiteral("en"),
        .notifications = false,
        .hasCompletedOnboarding = false,
        .animatedBackgrounds = true,
        .approvalExpiry = QStringLiteral("3d"),
        .liveActivity = QStringLiteral("all")};
    service().adoptUser(user, QStringLiteral("uid-a"));
    collaborators.steps.clear();

    EXPECT_TRUE(runTask(service().completeOnboarding()));
    // approvalExpiry and liveActivity are set above but not sent. The onboarding flag goes out as
    // true although the adopted settings had false, and the other values go out unchanged.
    EXPECT_EQ(sentBody(),
        (QJsonObject{{QStringLiteral("settings"),
            QJsonObject{{QStringLiteral("theme"), QStringLiteral("dark")},
                {QStringLiteral("language"), QStringLiteral("en")}, {QStringLiteral("notifications"), false},
                {QStringLiteral("has_completed_onboarding"), true}, {QStringLiteral("animated_backgrounds"), true}}}}));
    // The flag is written locally before the save and again after it. Here a load of the user's
    // stored value precedes both writes, so an old value can't have the last word.
    EXPECT_EQ(collaborators.steps,
        (QStringList{QStringLiteral("loadOnboardingCompletion u1"), QStringLiteral("setHasCompletedOnboarding true"),
            QStringLiteral("loadOnboardingCompletion u1"), QStringLiteral("setHasCompletedOnboarding true")}));
    EXPECT_EQ(service().currentUser()->email, QStringLiteral("u1@example.com"));
}

TEST_F(AuthServiceProfile, CompletingOnboardingWithNobodySignedInCompletesItLocally)
{
    service();
    // False says that no saved record was adopted; the local flag is set all the same. Without a
    // user id there is no stored value to load, hence two bare writes below.
    EXPECT_FALSE(runTask(service().completeOnboarding()));
    EXPECT_TRUE(collaborators.onboardingCompleted);
    EXPECT_TRUE(backend.requests().isEmpty()) << "the default save fails without a token";
    EXPECT_EQ(collaborators.steps,
        (QStringList{QStringLiteral("setHasCompletedOnboarding true"),
            QStringLiteral("setHasCompletedOnboarding true")}));
}

TEST_F(AuthServiceProfile, ASaveThatReturnsAfterASignInEpochChangeIsNotAdopted)
{
    signInA(QStringLiteral("Ada"));
    bool saved = false;
    const bool adopted = runTask(service().completeOnboarding([&](UserSettings settings) -> QCoro::Task<User> {
        saved = settings.hasCompletedOnboarding == true;
        // Moves the epoch before the save returns, as a sign-in during the request would. The
        // returned record is then discarded, and currentUser stays empty because signInA adopts no
        // record.
        ++collaborators.epoch;
        co_return record(QStringLiteral("other"));
    }));
    EXPECT_TRUE(saved);
    EXPECT_FALSE(adopted);
    EXPECT_FALSE(service().currentUser());

    collaborators.steps.clear();
    // A save that throws goes through the same epoch check. Compare the failing save with nobody
    // signed in, where the epoch stands still and the second local write does take place.
    EXPECT_FALSE(runTask(service().completeOnboarding([&](UserSettings) -> QCoro::Task<User> {
        ++collaborators.epoch;
        throw SampleError();
    })));
    EXPECT_EQ(collaborators.steps, QStringList{QStringLiteral("setHasCompletedOnboarding true")})
        << "no second local write once the epoch moved on";
}

} // namespace
} // namespace quorell::test
