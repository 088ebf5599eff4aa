#pragma once

#include "base/cache/ContentCache.h"
#include "services/linkpreview/LinkPreview.h"

#include <QtCore/QUrl>

namespace quorell {

using LinkPreviewCache = ContentCache<QUrl, SharedLinkPreview>;

// The process-wide cache of loaded previews, keyed by the requested URL. It
// is made on first use and registered then with the ContentCacheRegistry, so
// the sign-out reset empties it. Bounded by count and by the bytes of the
// pictures. Main thread only.
LinkPreviewCache &linkPreviewCache();

// What a preview costs in the cache: its picture's bytes and a little for
// its texts.
qint64 linkPreviewCost(const LinkPreview &preview);

} // namespace quorell
