/*
 * Decodes the file on the image decoding pool while the caller's coroutine is suspended.
 */
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"

#include "base/async/BackgroundWork.h"
#include "services/assets/thumbnails/AssetThumbnailImages.h"
#include "services/imaging/ImageDecodingPool.h"

namespace quorell {

QCoro::Task<std::optional<QImage>> InProcessAssetThumbnailGenerator::thumbnail(QString file, int maxLongSide,
    CancellationToken token)
{
    auto decode = [file = std::move(file), maxLongSide] { return decodedImageFile(file, maxLongSide); };
    FutureResult<std::optional<QImage>> decoding = runInBackground(std::move(decode), imageDecodingPool());
    std::optional<QImage> image = co_await decoding;
    // The token is looked at only here, so a cancelled call still waits for its decode to end and
    // then drops the picture.
    token.throwIfCancelled();
    co_return image;
}

} // namespace quorell
