#include "app/root/AppRootRoute.h"
#include "app/root/RootView.h"

#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;

namespace {

namespace kv = keyverification;

AppRootRouteInputs signedInRouteInputs(KeyVerificationStatus status)
{
    return {.isAuthenticated = true, .keyVerificationStatus = std::move(status)};
}

// Inputs that a test changes, telling the one view that observes them.
struct RouteSource
{
    AppRootRouteInputs inputs;
    std::function<void()> onChange;
    void change(AppRootRouteInputs next)
    {
        inputs = std::move(next);
        onChange();
    }
};

} // namespace

TEST(AppRootRoute, ResolvesEachRouteFromItsInputs)
{
    const kv::Mismatch mismatch{.serverFingerprint = QStringLiteral("s"), .local = QStringLiteral("l")};
    AppRootRouteInputs retrying = signedInRouteInputs(kv::Checking{});
    retrying.isRetryingKeySync = true;
    AppRootRouteInputs onboarded = signedInRouteInputs(kv::Verified{});
    onboarded.hasCompletedOnboarding = true;
    AppRootRouteInputs onboardedButMismatched = onboarded;
    onboardedButMismatched.keyVerificationStatus = mismatch;
    AppRootRouteInputs failed = signedInRouteInputs(kv::Verified{});
    failed.workspaceSetupFailed = true;
    AppRootRouteInputs settled = signedInRouteInputs(kv::Verified{});
    settled.isPostAuthShellSettled = true;
    AppRootRouteInputs settledUnverified = signedInRouteInputs(kv::NotChecked{});
    settledUnverified.isPostAuthShellSettled = true;
    AppRootRouteInputs restoringButSignedIn = onboarded;
    restoringButSignedIn.isRestoringSession = true;

    const struct
    {
        const char *name;
        AppRootRouteInputs inputs;
        AppRootRoute route;
    } cases[] = {
        {"restoring", {.isRestoringSession = true}, {AppRootRoute::AuthLoading{}}},
        {"signed out", {}, {AppRootRoute::PreAuthOnboarding{}}},
        {"signed in while restoring", restoringButSignedIn, {AppRootRoute::MainContent{}}},
        {"mismatch", signedInRouteInputs(mismatch), {AppRootRoute::KeySync{mismatch}}},
        {"error", signedInRouteInputs(kv::Error{QStringLiteral("x")}), {AppRootRoute::KeySync{kv::Error{QStringLiteral("x")}}}},
        {"sync pending", signedInRouteInputs(kv::SyncPending{}), {AppRootRoute::KeySync{kv::SyncPending{}}}},
        {"local key unavailable", signedInRouteInputs(kv::LocalKeyUnavailable{}),
            {AppRootRoute::KeySync{kv::LocalKeyUnavailable{}}}},
        {"retrying", retrying, {AppRootRoute::KeySync{kv::Checking{}}}},
        {"first check", signedInRouteInputs(kv::Checking{}), {AppRootRoute::SettingUpWorkspace{.failed = false}}},
        {"onboarded", onboarded, {AppRootRoute::MainContent{}}},
        {"key sync before main content", onboardedButMismatched, {AppRootRoute::KeySync{mismatch}}},
        {"set-up failed", failed, {AppRootRoute::SettingUpWorkspace{.failed = true}}},
        {"settled and verified", settled, {AppRootRoute::PostAuthOnboarding{}}},
        {"settled, not verified", settledUnverified, {AppRootRoute::SettingUpWorkspace{.failed = false}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppRootRoute::resolve(c.inputs), c.route) << c.name;
}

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

TEST(RootView, ShowsTheRoutesScreenAndMakesItAnewOnlyWhenTheRouteTurns)
{
    RouteSource source;
    RootView view({
        .inputs = [&] { return source.inputs; },
        .observe = [&](const QObject *, std::function<void()> onChange) { source.onChange = std::move(onChange); },
    });
    ASSERT_TRUE(view.screen());
    EXPECT_EQ(view.screen()->objectName(), QStringLiteral("preAuthOnboarding"));

    source.change(signedInRouteInputs(kv::SyncPending{}));
    QWidget *keySync = view.screen();
    EXPECT_EQ(keySync->objectName(), QStringLiteral("keySync"));
    EXPECT_EQ(view.findChildren<QWidget *>().size(), 1);

    // Another status on the same screen keeps it.
    source.change(signedInRouteInputs(kv::Error{QStringLiteral("x")}));
    EXPECT_EQ(view.screen(), keySync);
    EXPECT_EQ(view.route(), (AppRootRoute{AppRootRoute::KeySync{kv::Error{QStringLiteral("x")}}}));

    AppRootRouteInputs onboarded = signedInRouteInputs(kv::Verified{});
    onboarded.hasCompletedOnboarding = true;
    source.change(onboarded);
    EXPECT_EQ(view.screen()->objectName(), QStringLiteral("mainContent"));
    EXPECT_EQ(view.findChildren<QWidget *>().size(), 1);
}
