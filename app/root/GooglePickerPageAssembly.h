#pragma once

#include "viewmodels/connectedapps/CloudGooglePickerSheetModel.h"

#include <QtCore/QString>

class QWidget;

namespace quorell {

class AuthService;
class ConnectedAppAccounts;
class InfoDictionary;
class SystemBrowserAuthenticationSession;

struct GooglePickerServices
{
    ConnectedAppAccounts &accounts;
    // The picker's own browser session (AppRoot::googlePickerWebAuthentication).
    SystemBrowserAuthenticationSession &web;
    // The user of the content the picker is opened from.
    QString userId;
    // Its session changes cancel the picker.
    AuthService &auth;
    // Google's sign-in host, the build's QUORELL_GOOGLE_SIGN_IN_HOST.
    const InfoDictionary &info;
};

// The Drive picker's page for one account and wyrle, for its opener to wrap
// in a SettingsSheet; the presenter closes it when either callback came.
QWidget *makeCloudGooglePickerPage(const QString &accountId, const QString &wyrleId,
    CloudGooglePickerSheetModel::Callbacks callbacks, const GooglePickerServices &services);

} // namespace quorell
