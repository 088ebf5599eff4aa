/*
 * Fills one value with the services of three sign-in sections, taken from the platform and the
 * session. Two of them get just the clock and the clipboard, while the OpenRouter one gets the
 * browser session, its addresses, the account and a way to cancel.
 */
#include "app/root/SignInSectionsAssembly.h"

#include "api/client/AppEnvironment.h"
#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"

namespace quorell {

namespace {

// OpenRouter's authorization page, where the browser sign-in starts.
constexpr auto openRouterAuthorizePage = "https://openrouter.ai/auth";

} // namespace

SignInSectionServices makeSignInSectionServices(RootPlatform &platform, RootSession &session)
{
    // cancelPage captures the browser session itself through this local, so it does not depend on
    // platform and acts on the same session that the section is given.
    SystemBrowserAuthenticationSession &browser = platform.webAuthentication;
    return SignInSectionServices{
        .codex = {.clock = platform.clock, .clipboard = platform.clipboard},
        .openRouter =
            {
                .browser = browser,
                .authorizeEndpoint = QString::fromLatin1(openRouterAuthorizePage),
                .apiBaseURL = apiBaseURL(currentAppEnvironment(*platform.info), *platform.info),
                .account = session.currentAccount.handle(),
                .cancelPage = [&browser] { browser.cancel(); },
            },
        .azureEntra = {.clock = platform.clock, .clipboard = platform.clipboard},
    };
}

} // namespace quorell
