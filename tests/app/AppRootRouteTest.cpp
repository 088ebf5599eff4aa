/*
 * Checks how the app picks its top-level screen from a plain set of inputs, with no window or
 * backend involved. The first test feeds a table of inputs to resolve and compares the route that
 * comes out. The second pins down when two routes are equal, which the table's comparisons rely
 * on. The third covers the rule that tells a retried key check from a first one, from the status
 * now and the status before; the first test takes that answer as a ready-made flag.
 */
#include "app/root/AppRootRoute.h"

#include <gtest/gtest.h>

#include <utility>

using namespace quorell;

namespace {

namespace kv = keyverification;

} // namespace

TEST(AppRootRoute, ResolvesEachRouteFromItsInputs)
{
    using Route = AppRootRoute;
    // The two texts differ, so a route that swapped or dropped one of them would not equal the
    // expected payload.
    const kv::Mismatch mismatch{.serverFingerprint = QStringLiteral("s"), .local = QStringLiteral("l")};
    const kv::Error error{QStringLiteral("x")};
    // Whatever else the inputs say, these decide alone while signed out.
    const AppRootRouteInputs everythingElse{.keyVerificationStatus = mismatch,
        .isRetryingKeySync = true,
        .hasCompletedOnboarding = true,
        .isPostAuthShellSettled = true,
        .workspaceSetupFailed = true};
    // isAuthenticated keeps its default in both copies, so the restoring flag is the one
    // difference between them, and it alone moves the expected route from PreAuthOnboarding to
    // AuthLoading.
    AppRootRouteInputs restoringSignedOut = everythingElse;
    restoringSignedOut.isRestoringSession = true;

    // The bare flags are onboarded, settled and failed, in that order. The restoring and retrying
    // flags stay at their defaults, so cases that need one set it on the result.
    const auto signedIn = [](KeyVerificationStatus status, bool onboarded, bool settled, bool failed) {
        return AppRootRouteInputs{.isAuthenticated = true,
            .keyVerificationStatus = std::move(status),
            .hasCompletedOnboarding = onboarded,
            .isPostAuthShellSettled = settled,
            .workspaceSetupFailed = failed};
    };
    // Differs from a first check by the retry flag alone. With onboarded false, the plain check is
    // expected to give SettingUpWorkspace, while the retried one stays on KeySync.
    const auto retrying = [&](bool onboarded) {
        AppRootRouteInputs inputs = signedIn(kv::Checking{}, onboarded, true, false);
        inputs.isRetryingKeySync = true;
        return inputs;
    };
    // Being signed in outranks restoring: with the session still being restored, this input is
    // expected to reach MainContent and not AuthLoading.
    AppRootRouteInputs restoringSignedIn = signedIn(kv::Verified{}, true, true, false);
    restoringSignedIn.isRestoringSession = true;

    // The rows fix the precedence as well as the results. With set-up failed, an Error status
    // still gives KeySync, so the key comes first. Verified and onboarded gives MainContent
    // despite the failure, so onboarding comes next. Verified, settled but not onboarded gives
    // SettingUpWorkspace with failed true, so a failure outranks a settled shell.
    const struct
    {
        const char *name;
        AppRootRouteInputs inputs;
        AppRootRoute route;
    } cases[] = {
        {"restoring", {.isRestoringSession = true}, {Route::AuthLoading{}}},
        {"restoring, other inputs ignored", restoringSignedOut, {Route::AuthLoading{}}},
        {"signed out", {}, {Route::PreAuthOnboarding{}}},
        {"signed out, other inputs ignored", everythingElse, {Route::PreAuthOnboarding{}}},
        {"signed in while restoring", restoringSignedIn, {Route::MainContent{}}},
        {"mismatch, onboarded, ready", signedIn(mismatch, true, true, false), {Route::KeySync{mismatch}}},
        {"error before a failed set-up", signedIn(error, false, true, true), {Route::KeySync{error}}},
        {"sync pending", signedIn(kv::SyncPending{}, false, false, false), {Route::KeySync{kv::SyncPending{}}}},
        {"local key unavailable", signedIn(kv::LocalKeyUnavailable{}, true, true, false),
            {Route::KeySync{kv::LocalKeyUnavailable{}}}},
        {"retried check", retrying(true), {Route::KeySync{kv::Checking{}}}},
        {"retried check, not onboarded", retrying(false), {Route::KeySync{kv::Checking{}}}},
        {"first check, onboarded", signedIn(kv::Checking{}, true, false, false), {Route::MainContent{}}},
        {"first check, not onboarded", signedIn(kv::Checking{}, false, true, false),
            {Route::SettingUpWorkspace{.failed = false}}},
        {"not checked, onboarded", signedIn(kv::NotChecked{}, true, false, false), {Route::MainContent{}}},
        {"not checked, set-up failed", signedIn(kv::NotChecked{}, false, false, true),
            {Route::SettingUpWorkspace{.failed = true}}},
        {"not checked, workspace ready", signedIn(kv::NotChecked{}, false, true, false),
            {Route::SettingUpWorkspace{.failed = false}}},
        {"verified, settled", signedIn(kv::Verified{}, false, true, false), {Route::PostAuthOnboarding{}}},
        {"verified, not settled", signedIn(kv::Verified{}, false, false, false),
            {Route::SettingUpWorkspace{.failed = false}}},
        {"verified, set-up failed", signedIn(kv::Verified{}, false, true, true),
            {Route::SettingUpWorkspace{.failed = true}}},
        {"verified, onboarded, set-up failed", signedIn(kv::Verified{}, true, false, true), {Route::MainContent{}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppRootRoute::resolve(c.inputs), c.route) << c.name;
}

TEST(AppRootRoute, RoutesAreEqualWhenTheirPayloadsAre)
{
    using Route = AppRootRoute;
    EXPECT_NE((Route{Route::SettingUpWorkspace{.failed = true}}), (Route{Route::SettingUpWorkspace{.failed = false}}));
    EXPECT_EQ((Route{Route::KeySync{kv::LocalKeyUnavailable{}}}), (Route{Route::KeySync{kv::LocalKeyUnavailable{}}}));
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // the comma between the two fields would otherwise split the macro's argument.
    EXPECT_NE(
        (Route{Route::KeySync{kv::Mismatch{.serverFingerprint = QStringLiteral("s"), .local = QStringLiteral("a")}}}),
        (Route{Route::KeySync{kv::Mismatch{.serverFingerprint = QStringLiteral("s"), .local = QStringLiteral("b")}}}));
    EXPECT_NE((Route{Route::KeySync{kv::Error{QStringLiteral("a")}}}),
        (Route{Route::KeySync{kv::Error{QStringLiteral("b")}}}));
    // Neither status carries a payload here, so the kind of status has to count in the comparison
    // too.
    EXPECT_NE((Route{Route::KeySync{kv::Checking{}}}), (Route{Route::KeySync{kv::SyncPending{}}}));
}

// Two conditions must hold: the status now is Checking, and the one before is among the four that
// KeySync routes show. The last row fails the first condition, as the check has already ended.
// Checking after Checking is false, because just one step back is looked at; asking again without
// a change of status therefore loses the answer.
TEST(AppRootRoute, ACheckIsARetryOnlyAfterAStatusTheKeySyncScreenShows)
{
    const struct
    {
        KeyVerificationStatus status;
        KeyVerificationStatus before;
        bool retrying;
    } cases[] = {
        {kv::Checking{}, kv::SyncPending{}, true},
        {kv::Checking{}, kv::Mismatch{}, true},
        {kv::Checking{}, kv::Error{}, true},
        {kv::Checking{}, kv::LocalKeyUnavailable{}, true},
        {kv::Checking{}, kv::Verified{}, false},
        {kv::Checking{}, kv::NotChecked{}, false},
        {kv::Checking{}, kv::Checking{}, false},
        {kv::Verified{}, kv::SyncPending{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppRootRouteInputs::isRetryingKeySyncAfter(c.status, c.before), c.retrying);
}
