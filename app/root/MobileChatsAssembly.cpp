#include "app/root/MobileChatsAssembly.h"

namespace quorell {

MobileChatsPageFactory makeMobileChatsPages()
{
    return MobileChatsPageFactory::placeholders();
}

} // namespace quorell
