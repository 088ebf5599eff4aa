/*
 * Builds the form model for adding or editing a provider account. For an add, the form is created
 * for the provider and then, if step 1 carries something over, filled from the find through the
 * sub-forms that exist. Each kind of find fills only its own sub-form.
 */
#include "viewmodels/aiconnections/ProviderKeyFormStart.h"

#include "models/workspace/ProviderAccount.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

namespace quorell {

namespace {

// In this order: the address rule resets the key requirement, which the
// find then sets again.
void providerKeyFormStartFill(ProviderKeyFormViewModel &form, const std::optional<ProviderFind> &find)
{
    const DetectedLocalProvider *server = find ? find->server() : nullptr;
    LocalServerKeyForm *local = form.localServer();
    // Both are needed: a server find given to a form without a local server part leaves the
    // address alone, though its name and key are still applied below.
    if (server && local) {
        local->setLocalBaseUrl(server->baseURL);
        if (server->gatewayURL)
            local->setLocalGatewayUrl(*server->gatewayURL);
    }
    // Runs with or without a find, so a carried form always starts with a name set.
    form.setDisplayName(find ? find->displayName() : form.providerDisplayName());
    if (server && server->apiKey)
        form.setApiKey(*server->apiKey);
    // Also runs without a server find, and then turns the requirement off.
    if (local)
        local->setLocalEndpointRequiresKey(server && server->requiresManualKey);
    const VertexADCParser::ParsedConfig *credentials = find ? find->vertexCredentials() : nullptr;
    if (VertexKeyForm *vertex = form.vertex(); vertex && credentials) {
        vertex->setVertexServiceAccountJSON(credentials->credentialJSON);
        // Applied after the JSON so that the find's own project has the last word; without one the
        // field is left as it is.
        if (credentials->projectId)
            vertex->setVertexProjectId(*credentials->projectId);
    }
    const AWSSharedCredentialsSource::ProfileCredentials *aws = find ? find->awsProfile() : nullptr;
    if (BedrockKeyForm *bedrock = form.bedrock(); bedrock && aws) {
        bedrock->setBedrockAccessKey(aws->accessKey);
        bedrock->setBedrockSecretKey(aws->secretKey);
        if (aws->region)
            bedrock->setBedrockRegion(*aws->region);
    }
}

} // namespace

std::shared_ptr<ProviderKeyFormViewModel> makeAddProviderKeyForm(const ProviderKeyFormAddStart &start,
    ProviderKeyFormViewModel::Dependencies dependencies)
{
    // A find counts only together with carriesPending. If the flag is off, the find is ignored
    // altogether: start.origin is reported and none of its values reach the form.
    const bool carriesFind = start.carriesPending && start.find;
    auto form = std::make_shared<ProviderKeyFormViewModel>(ProviderKeyFormViewModel::AddMode{start.provider},
        dependencies, carriesFind ? start.find->origin : start.origin, start.setupFlowId);
    if (start.carriesPending)
        providerKeyFormStartFill(*form, start.find);
    return form;
}

std::shared_ptr<ProviderKeyFormViewModel> makeEditProviderKeyForm(const ProviderAccount &account,
    ProviderKeyFormViewModel::Dependencies dependencies)
{
    // An edit passes no setup flow id, and its origin is always manual.
    return std::make_shared<ProviderKeyFormViewModel>(ProviderKeyFormViewModel::EditMode{account}, dependencies,
        ProviderSetupOrigin::manual);
}

} // namespace quorell
