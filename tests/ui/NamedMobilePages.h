#pragma once

// The chats tab's screens and sheets for the tab's own tests: each an empty
// widget or dialog named for the screen it stands for, carrying what it was
// given as dynamic properties.

#include "ui/mobile/MobileChatsPageFactory.h"

namespace quorell::test {

MobileChatsPageFactory namedMobileChatsPages();

} // namespace quorell::test
