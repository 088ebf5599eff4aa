#pragma once

// Where a confirmed hand-off or cross-wyrle copy leads is the asset record
// the app state takes; the asset flows reach it by this name too.
#include "models/assets/AssetHandoffNavigationResult.h"
