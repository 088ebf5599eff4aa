#pragma once

#include "base/ref/Required.h"
#include "ui/settings/LegalPage.h"

class QDialog;
class QWidget;

namespace quorell {

class AccessibilityAnnouncer;
class AuthFlowAnalyticsTracking;
class AuthFlowManaging;

// Makes the password reset sheet over the e-mail screen: a window-modal
// dialog, not yet shown, with its own sign-in view model. The e-mail screen
// opens it and deletes it once it closes.
using MakeForgotPassword = Required<QDialog *(QWidget *parent)>;

// What the signed-out screens reach; the root fills it with its session
// service (auth) and analytics service.
struct SignInScreenServices
{
    AuthFlowManaging &auth;
    AuthFlowAnalyticsTracking &analytics;
    AccessibilityAnnouncer &announcer;
    MakeLegalPage makeLegalPage;
    MakeForgotPassword makeForgotPassword;
};

} // namespace quorell
