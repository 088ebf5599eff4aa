#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// The identity providers a person can sign in with besides e-mail.
enum class FederatedProvider { google, github };

// "google.com", "github.com": the provider id of the hosted handler and of
// the credential.
QString federatedProviderId(FederatedProvider provider);
// The OAuth scopes asked for.
QStringList federatedScopes(FederatedProvider provider);
// "google", "github": the "method" of the "login" event.
QString federatedLoginMethod(FederatedProvider provider);

} // namespace quorell
