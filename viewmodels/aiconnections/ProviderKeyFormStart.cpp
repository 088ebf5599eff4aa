#include "viewmodels/aiconnections/ProviderKeyFormStart.h"

#include "models/workspace/ProviderAccount.h"

namespace quorell {

std::shared_ptr<ProviderKeyFormViewModel> makeAddProviderKeyForm(
    const ProviderKeyFormAddStart &start, ProviderKeyFormViewModel::Dependencies dependencies)
{
    return std::make_shared<ProviderKeyFormViewModel>(ProviderKeyFormViewModel::AddMode{start.provider}, dependencies,
        start.origin, start.setupFlowId);
}

std::shared_ptr<ProviderKeyFormViewModel> makeEditProviderKeyForm(
    const ProviderAccount &account, ProviderKeyFormViewModel::Dependencies dependencies)
{
    return std::make_shared<ProviderKeyFormViewModel>(
        ProviderKeyFormViewModel::EditMode{account}, dependencies, ProviderSetupOrigin::manual);
}

} // namespace quorell
