#pragma once

#include "ui/signin/AddProviderKeySheetFactory.h"

namespace quorell {

struct RootObjects;

// The add-AI-connection flow every host embeds or presents, over the run's
// provider accounts, analytics, granted folders and local server detection.
MakeAddProviderKeySheet addProviderKeySheetMaker(RootObjects &root);

} // namespace quorell
