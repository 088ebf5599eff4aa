/*
 * Runs the given callbacks in list order on each clearAll(); an empty list does nothing.
 */
#include "base/cache/ContentCacheRegistry.h"

namespace quorell {

ContentCacheRegistry::ContentCacheRegistry(std::vector<std::function<void()>> clearers)
    : m_clearers(std::move(clearers))
{
}

void ContentCacheRegistry::clearAll() const
{
    for (const auto &clear : m_clearers)
        clear();
}

} // namespace quorell
