#include "ui/mobile/MobileChatsPageFactory.h"

namespace quorell {

MobileChatsPageFactory MobileChatsPageFactory::placeholders()
{
    return {};
}

} // namespace quorell
