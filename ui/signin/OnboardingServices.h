#pragma once

#include "ui/settings/LegalPage.h"
#include "ui/signin/AddProviderKeySheetFactory.h"

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class AuthService;
class RoleService;
class SignedInProviderAccounts;

// What the onboarding of a new account reaches; the root fills it.
struct OnboardingServices
{
    AuthService &auth;
    AppState &appState;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    // Ombry, for the check that the first connection answers.
    RoleService &roles;
    SignedInProviderAccounts &providerAccounts;
    MakeLegalPage makeLegalPage;
    // The connect step's content, embedded in the flow.
    MakeAddProviderKeySheet makeAddProviderKeySheet;
};

} // namespace quorell
