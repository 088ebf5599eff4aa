#pragma once

#include "localagent/credentials/AWSSharedCredentialsSource.h"
#include "localagent/credentials/VertexADCParser.h"
#include "localagent/discovery/DetectedLocalProvider.h"
#include "services/analytics/ProviderSetupVocabulary.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <variant>

namespace quorell {

struct ProviderAccount;

// What the add flow found before the form opened: a server on this computer
// or the network, gcloud credentials, or an AWS profile. It holds secrets.
using ProviderKeyFormFind =
    std::variant<DetectedLocalProvider, VertexADCParser::ParsedConfig, AWSSharedCredentialsSource::ProfileCredentials>;

// How the add flow opens its form for one provider.
struct ProviderKeyFormAddStart
{
    QString provider{};
    // The add sheet's setup flow; none: a new one.
    std::optional<QString> setupFlowId{};
    ProviderSetupOrigin origin = ProviderSetupOrigin::manual;
    // The find the form starts filled from; none: an empty form.
    std::optional<ProviderKeyFormFind> find{};
};

// A new add form, filled from the start's find when it has one. Nothing is
// sent and nothing is reported.
std::shared_ptr<ProviderKeyFormViewModel> makeAddProviderKeyForm(
    const ProviderKeyFormAddStart &start, ProviderKeyFormViewModel::Dependencies dependencies);

// A form over a saved connection: its name and configuration, never its
// secrets.
std::shared_ptr<ProviderKeyFormViewModel> makeEditProviderKeyForm(
    const ProviderAccount &account, ProviderKeyFormViewModel::Dependencies dependencies);

} // namespace quorell
