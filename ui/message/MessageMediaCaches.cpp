/*
 * Fills and empties the picture caches; empty bytes are skipped, so they can't replace a picture
 * already kept.
 */
#include "ui/message/MessageMediaCaches.h"

namespace quorell {

void MessageMediaCaches::keepGeneratedImage(const QString &fileId, const QByteArray &bytes)
{
    if (!bytes.isEmpty())
        generatedImages.insert(fileId, bytes, bytes.size());
}

void MessageMediaCaches::clear()
{
    thumbnails.clear();
    generatedImages.clear();
}

} // namespace quorell
