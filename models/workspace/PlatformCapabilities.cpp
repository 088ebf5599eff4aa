/*
 * Chooses between wide and narrow layout from the window's size classes.
 */
#include "models/workspace/PlatformCapabilities.h"

namespace quorell {

bool PlatformCapabilities::usesWideLayout(bool padLayout, std::optional<SizeClass> horizontal,
    std::optional<SizeClass> vertical)
{
    // An absent size class never equals regular, so a pad with an unknown dimension gets the
    // narrow layout.
    if (padLayout)
        return horizontal == SizeClass::regular && vertical == SizeClass::regular;
    return horizontal != SizeClass::compact;
}

} // namespace quorell
