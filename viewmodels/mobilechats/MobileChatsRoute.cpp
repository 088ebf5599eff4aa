/*
 * Reads the surface's variant as one of its two payload types, giving nullopt when it holds the
 * other type or std::monostate.
 */
#include "viewmodels/mobilechats/MobileChatsRoute.h"

namespace quorell {

std::optional<AnalyticsSurface> MobileChatsSurface::analyticsSurface() const
{
    if (const auto *surface = std::get_if<AnalyticsSurface>(&m_value))
        return *surface;
    return std::nullopt;
}

std::optional<SettingsPane> MobileChatsSurface::pane() const
{
    if (const auto *pane = std::get_if<SettingsPane>(&m_value))
        return *pane;
    return std::nullopt;
}

} // namespace quorell
