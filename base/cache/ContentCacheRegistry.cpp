#include "base/cache/ContentCacheRegistry.h"

#include <vector>

namespace quorell {

namespace {

std::vector<std::function<void()>> &contentCacheClearers()
{
    static std::vector<std::function<void()>> clearers;
    return clearers;
}

} // namespace

void ContentCacheRegistry::add(std::function<void()> clear)
{
    contentCacheClearers().push_back(std::move(clear));
}

void ContentCacheRegistry::clearAll()
{
    for (const auto &clear : contentCacheClearers())
        clear();
}

} // namespace quorell
