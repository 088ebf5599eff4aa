#pragma once

#include "base/cache/ContentCache.h"
#include "ui/message/AttachmentThumbnailImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace quorell {

// What the message media views keep between showings, by chat file id: the
// root owns one for the run and empties it at sign-out (through its
// ContentCacheRegistry), so the next account never sees the previous one's
// pictures. Main thread only.
struct MessageMediaCaches
{
    using Thumbnails = ContentCache<QString, AttachmentThumbnailImage>;
    using GeneratedImages = ContentCache<QString, QByteArray>;

    // Decoded thumbnails, "no picture" too: a few hundred, at most 128 MiB.
    static constexpr Thumbnails::Limits thumbnailLimits{.count = 300, .cost = 128LL * 1024 * 1024};
    // A generated picture's bytes: 32 files, at most 64 MiB.
    static constexpr GeneratedImages::Limits generatedImageLimits{.count = 32, .cost = 64LL * 1024 * 1024};

    Thumbnails thumbnails{thumbnailLimits};
    GeneratedImages generatedImages{generatedImageLimits};

    // Keeps non-empty bytes under the file id, their length as cost.
    void keepGeneratedImage(const QString &fileId, const QByteArray &bytes);
    void clear();
};

} // namespace quorell
