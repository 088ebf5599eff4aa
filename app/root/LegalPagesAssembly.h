#pragma once

#include "ui/settings/LegalPage.h"

namespace quorell {

class AnalyticsService;

// The legal pages wherever the app shows them (sign-in, onboarding, About
// in Settings and the main window's terms and privacy places): each showing
// is a screen view, and the page's link opens in the person's browser.
MakeLegalPage legalPagesMaker(AnalyticsService &analytics);

} // namespace quorell
