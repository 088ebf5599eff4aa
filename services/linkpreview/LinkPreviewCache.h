#pragma once

#include "base/cache/ContentCache.h"
#include "services/linkpreview/LinkPreview.h"

#include <QtCore/QUrl>

namespace quorell {

using LinkPreviewCache = ContentCache<QUrl, SharedLinkPreview>;

// The loaded previews, keyed by the requested URL: one for the root, which
// registers it with its ContentCacheRegistry so that the sign-out reset
// empties it. Bounded by count and by the bytes of the pictures. Main thread
// only.
inline constexpr LinkPreviewCache::Limits kLinkPreviewCacheLimits{.count = 200, .cost = 64LL * 1024 * 1024};

// What a preview costs in the cache: its picture's bytes and a little for
// its texts.
qint64 linkPreviewCost(const LinkPreview &preview);

} // namespace quorell
