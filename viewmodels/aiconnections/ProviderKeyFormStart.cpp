#include "viewmodels/aiconnections/ProviderKeyFormStart.h"

#include "models/workspace/ProviderAccount.h"

namespace quorell {

namespace {

// In this order: the address rule resets the key requirement, which the
// find then sets again.
void providerKeyFormStartFill(ProviderKeyFormViewModel &form, const std::optional<ProviderFind> &find)
{
    const DetectedLocalProvider *server = find ? find->server() : nullptr;
    if (server) {
        form.setLocalBaseUrl(server->baseURL);
        if (server->gatewayURL)
            form.setLocalGatewayUrl(*server->gatewayURL);
    }
    form.setDisplayName(find ? find->displayName() : form.providerDisplayName());
    if (server && server->apiKey)
        form.setApiKey(*server->apiKey);
    form.setLocalEndpointRequiresKey(server && server->requiresManualKey);
    if (const VertexADCParser::ParsedConfig *vertex = find ? find->vertexCredentials() : nullptr) {
        form.setVertexServiceAccountJSON(vertex->credentialJSON);
        if (vertex->projectId)
            form.setVertexProjectId(*vertex->projectId);
    }
    if (const AWSSharedCredentialsSource::ProfileCredentials *aws = find ? find->awsProfile() : nullptr) {
        form.setBedrockAccessKey(aws->accessKey);
        form.setBedrockSecretKey(aws->secretKey);
        if (aws->region)
            form.setBedrockRegion(*aws->region);
    }
}

} // namespace

std::shared_ptr<ProviderKeyFormViewModel> makeAddProviderKeyForm(
    const ProviderKeyFormAddStart &start, ProviderKeyFormViewModel::Dependencies dependencies)
{
    const bool carriesFind = start.carriesPending && start.find;
    auto form = std::make_shared<ProviderKeyFormViewModel>(ProviderKeyFormViewModel::AddMode{start.provider},
        dependencies, carriesFind ? start.find->origin : start.origin, start.setupFlowId);
    if (start.carriesPending)
        providerKeyFormStartFill(*form, start.find);
    return form;
}

std::shared_ptr<ProviderKeyFormViewModel> makeEditProviderKeyForm(
    const ProviderAccount &account, ProviderKeyFormViewModel::Dependencies dependencies)
{
    return std::make_shared<ProviderKeyFormViewModel>(
        ProviderKeyFormViewModel::EditMode{account}, dependencies, ProviderSetupOrigin::manual);
}

} // namespace quorell
