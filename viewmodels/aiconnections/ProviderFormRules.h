#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;

// What the add form shows for the state of its form model: which credential
// control, which notes, whether a message is shown elsewhere already. Pure
// reads of the model.
namespace providerform {

enum class CredentialControl { codexSignIn, openRouterSignIn, azureEntraSignIn, credentialJSON, awsKeys, apiKey };

CredentialControl credentialControl(const ProviderKeyFormViewModel &form);

// The provider's key console, when the catalogue knows one and the
// connection is made with a key.
std::optional<QUrl> keyPageURL(const ProviderKeyFormViewModel &form);

// The notes under the name and credential: how the credential is kept, then
// what is still missing.
QString credentialFooter(const ProviderKeyFormViewModel &form);

// A sign-in section shows errorMessage already, so the form's error line
// stays hidden.
bool errorShownElsewhere(const ProviderKeyFormViewModel &form);

// What a credentials JSON holds, said without any of its secrets: its kind
// and project. None for text that is no such JSON.
std::optional<QString> credentialJSONSummary(QStringView json);

} // namespace providerform

} // namespace quorell
