#pragma once

#include "ui/aiconnections/AzureEntraSignInSection.h"
#include "ui/aiconnections/CodexSignInSection.h"
#include "ui/aiconnections/OpenRouterSignInSection.h"

namespace quorell {

// What the form's sign-in sections need of the app, as one bundle a sheet's
// services carry.
struct SignInSectionServices
{
    CodexSignInSection::Services codex;
    OpenRouterSignInSection::Services openRouter;
    AzureEntraSignInSection::Services azureEntra;
};

} // namespace quorell
