#pragma once

#include "ui/signin/AddProviderKeySheetFactory.h"

namespace quorell {

struct RootPlatform;
struct RootSession;

// The add-AI-connection flow every host embeds or presents, over the run's
// provider accounts, analytics and granted folders.
MakeAddProviderKeySheet addProviderKeySheetMaker(RootPlatform &platform, RootSession &session);

} // namespace quorell
