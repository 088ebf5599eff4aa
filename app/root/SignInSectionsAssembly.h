#pragma once

#include "ui/aiconnections/SignInSectionServices.h"

namespace quorell {

struct RootPlatform;
struct RootSession;

// The sign-in sections' services over the root's process-wide objects: the
// clock, the clipboard, the browser sign-in session that the OpenRouter
// callback is handed to, the current backend and the signed-in account.
// Read at each call, so a sheet made later sees the backend and the account
// of that moment.
SignInSectionServices makeSignInSectionServices(RootPlatform &platform, RootSession &session);

} // namespace quorell
