#pragma once

#include "services/analytics/ProviderSetupVocabulary.h"
#include "viewmodels/aiconnections/ProviderFind.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell {

struct ProviderAccount;

// How the add flow opens its form for one provider.
struct ProviderKeyFormAddStart
{
    QString provider{};
    // The add sheet's setup flow; none: a new one.
    std::optional<QString> setupFlowId{};
    // What the form's save attempts report; a carried find reports its own.
    ProviderSetupOrigin origin = ProviderSetupOrigin::manual;
    // The form carries over what step 1 chose: it starts named (after the
    // find, else after the provider) and filled from the find, if any.
    bool carriesPending = false;
    std::optional<ProviderFind> find{};
};

// A new add form. Nothing is sent and nothing is reported.
std::shared_ptr<ProviderKeyFormViewModel> makeAddProviderKeyForm(const ProviderKeyFormAddStart &start,
    ProviderKeyFormViewModel::Dependencies dependencies);

// A form over a saved connection: its name and configuration, never its
// secrets.
std::shared_ptr<ProviderKeyFormViewModel> makeEditProviderKeyForm(const ProviderAccount &account,
    ProviderKeyFormViewModel::Dependencies dependencies);

} // namespace quorell
