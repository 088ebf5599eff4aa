/*
 * Gives stopAll its empty body, which touches no state.
 */
#include "services/liveactivity/LiveActivityService.h"

namespace quorell {

void LiveActivityService::stopAll()
{
}

} // namespace quorell
