#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// Draws the thumbnail of a downloaded asset file. Nothing means the file
// cannot be drawn (not a picture, too large, damaged), which the store
// remembers for good; throwing means the same, except Cancelled.
class AssetThumbnailGenerator
{
public:
    virtual ~AssetThumbnailGenerator() = default;

    // At most maxLongSide pixels on the long side, aspect kept, never larger
    // than stored.
    virtual QCoro::Task<std::optional<QImage>> thumbnail(QString file, int maxLongSide,
        CancellationToken token = {}) = 0;
};

// Decodes pictures in this process, off the main thread, within the bounds
// of decodeBoundedImage (services/imaging/). No other program ever sees the
// file: files that are no picture have no thumbnail.
class InProcessAssetThumbnailGenerator final : public AssetThumbnailGenerator
{
public:
    QCoro::Task<std::optional<QImage>> thumbnail(QString file, int maxLongSide, CancellationToken token = {}) override;
};

} // namespace quorell
