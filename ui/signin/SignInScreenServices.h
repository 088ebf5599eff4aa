#pragma once

#include "ui/settings/LegalPage.h"

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AuthService;

// What the signed-out screens reach; the root fills it.
struct SignInScreenServices
{
    AuthService &auth;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    MakeLegalPage makeLegalPage = legalPagePlaceholder();
};

} // namespace quorell
