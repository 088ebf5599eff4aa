#pragma once

#include "ui/mobile/MobileChatsPageFactory.h"

namespace quorell {

// The screens and sheets of the narrow layout's chats tab: the real ones
// where they exist, the rest placeholders named for their screen.
MobileChatsPageFactory makeMobileChatsPages();

} // namespace quorell
