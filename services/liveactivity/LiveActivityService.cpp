#include "services/liveactivity/LiveActivityService.h"

namespace quorell {

LiveActivityService &LiveActivityService::shared()
{
    static LiveActivityService service;
    return service;
}

void LiveActivityService::stopAll()
{
}

} // namespace quorell
