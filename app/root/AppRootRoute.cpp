/*
 * Chooses the main window's screen from one snapshot of inputs by testing conditions in a fixed
 * order, where the first match wins. Sign-in comes first, then key trouble, then finished
 * onboarding, so a key problem covers the main content too. Nothing is stored between calls.
 */
#include "app/root/AppRootRoute.h"

namespace quorell {

namespace {

// The statuses that keep a signed-in user on the key sync screen.
bool needsKeySync(const KeyVerificationStatus &status)
{
    return status.caseAs<keyverification::Mismatch>() || status.caseAs<keyverification::Error>()
        || status.caseAs<keyverification::SyncPending>() || status.caseAs<keyverification::LocalKeyUnavailable>();
}

} // namespace

bool AppRootRouteInputs::isRetryingKeySyncAfter(const KeyVerificationStatus &status,
    const KeyVerificationStatus &before)
{
    // Mismatch followed by Checking is a retry; NotChecked followed by Checking is not.
    return status.caseAs<keyverification::Checking>() && needsKeySync(before);
}

AppRootRoute AppRootRoute::resolve(const AppRootRouteInputs &inputs)
{
    if (!inputs.isAuthenticated) {
        if (inputs.isRestoringSession)
            return {AuthLoading{}};
        return {PreAuthOnboarding{}};
    }
    if (needsKeySync(inputs.keyVerificationStatus))
        return {KeySync{inputs.keyVerificationStatus}};
    // Keeps the key sync screen up during a retry, which would otherwise switch to another screen
    // until the check ends.
    if (inputs.keyVerificationStatus.caseAs<keyverification::Checking>() && inputs.isRetryingKeySync)
        return {KeySync{inputs.keyVerificationStatus}};
    // Tested after the key statuses but before setup, so a first check or a failed setup does not
    // hold back a user who has finished onboarding.
    if (inputs.hasCompletedOnboarding)
        return {MainContent{}};
    if (inputs.workspaceSetupFailed)
        return {SettingUpWorkspace{.failed = true}};
    // Both conditions are needed; until they hold, the user waits on the setup screen below.
    if (inputs.keyVerificationStatus.caseAs<keyverification::Verified>() && inputs.isPostAuthShellSettled)
        return {PostAuthOnboarding{}};
    return {SettingUpWorkspace{.failed = false}};
}

QLatin1StringView AppRootRoute::name() const
{
    struct Names
    {
        QLatin1StringView operator()(const KeySync &) const { return QLatin1StringView("keySync"); }
        QLatin1StringView operator()(const SettingUpWorkspace &) const
        {
            return QLatin1StringView("settingUpWorkspace");
        }
        QLatin1StringView operator()(const AuthLoading &) const { return QLatin1StringView("authLoading"); }
        QLatin1StringView operator()(const PreAuthOnboarding &) const { return QLatin1StringView("preAuthOnboarding"); }
        QLatin1StringView operator()(const PostAuthOnboarding &) const
        {
            return QLatin1StringView("postAuthOnboarding");
        }
        QLatin1StringView operator()(const MainContent &) const { return QLatin1StringView("mainContent"); }
    };
    // The visitor has one overload for each case and no catch-all, so a new case does not compile
    // until it is named.
    return std::visit(Names{}, value);
}

} // namespace quorell
