/*
 * Weighs a preview in bytes: texts of 50 UTF-16 units cost 256 + 100, plus the picture.
 */
#include "services/linkpreview/LinkPreviewCache.h"

namespace quorell {

qint64 linkPreviewCost(const LinkPreview &preview)
{
    const qint64 texts = 256 + 2 * (preview.title.size() + preview.site.size());
    return texts + (preview.image ? preview.image->sizeInBytes() : 0);
}

} // namespace quorell
