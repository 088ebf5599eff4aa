#pragma once

#include "ui/settings/LegalPage.h"

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

class AccessibilityAnnouncer;
class AuthFlowAnalyticsTracking;
class AuthFlowManaging;

// Makes the password reset sheet over the e-mail screen: a window-modal
// dialog, not yet shown, with its own sign-in view model. The e-mail screen
// opens it and deletes it once it closes.
using MakeForgotPassword = std::function<QDialog *(QWidget *parent)>;

// An empty dialog named "ForgotPasswordView", until the reset form is drawn.
MakeForgotPassword forgotPasswordPlaceholder();

// What the signed-out screens reach; the root fills it with its session
// service (auth) and analytics service.
struct SignInScreenServices
{
    AuthFlowManaging &auth;
    AuthFlowAnalyticsTracking &analytics;
    AccessibilityAnnouncer &announcer;
    MakeLegalPage makeLegalPage = legalPagePlaceholder();
    MakeForgotPassword makeForgotPassword = forgotPasswordPlaceholder();
};

} // namespace quorell
