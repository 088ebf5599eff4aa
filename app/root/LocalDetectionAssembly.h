#pragma once

#include "viewmodels/aiconnections/LocalDetectionModel.h"

namespace quorell {

struct RootPlatform;
struct RootSession;

// What the add sheet's detection runs over: the root's detection cache and
// discovery, the user's grants and defaults, the analytics attempts, the
// user's real home and the process environment.
LocalDetectionModel::Services localDetectionServices(RootPlatform &platform, RootSession &session);

} // namespace quorell
