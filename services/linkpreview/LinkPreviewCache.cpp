#include "services/linkpreview/LinkPreviewCache.h"

#include "base/cache/ContentCacheRegistry.h"

namespace quorell {

LinkPreviewCache &linkPreviewCache()
{
    static LinkPreviewCache *const cache = [] {
        auto *made = new LinkPreviewCache(LinkPreviewCache::Limits{.count = 200, .cost = 64LL * 1024 * 1024});
        ContentCacheRegistry::add([made] { made->clear(); });
        return made;
    }();
    return *cache;
}

qint64 linkPreviewCost(const LinkPreview &preview)
{
    const qint64 texts = 256 + 2 * (preview.title.size() + preview.site.size());
    return texts + (preview.image ? preview.image->sizeInBytes() : 0);
}

} // namespace quorell
