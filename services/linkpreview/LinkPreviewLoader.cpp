/*
 * Turns a link into a shared preview: the cache is asked first, then the page is fetched and
 * parsed, then its picture is fetched and decoded on a worker pool. A missing page or title ends
 * the load with a null pointer, while a missing picture only leaves the preview without one. Since
 * the coroutine is suspended several times, cancellation and the sign-in epoch are checked before
 * the result is stored.
 */
#include "services/linkpreview/LinkPreviewLoader.h"

#include "base/async/BackgroundWork.h"
#include "services/imaging/BoundedImageDecoding.h"
#include "services/imaging/ImageDecodingPool.h"
#include "services/linkpreview/PageMetadata.h"
#include "services/linkpreview/SafeWebFetcher.h"

namespace quorell {

LinkPreviewLoader::LinkPreviewLoader(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

SharedLinkPreview LinkPreviewLoader::cached(const QUrl &url) const
{
    return m_deps.cache.value(url).value_or(nullptr);
}

QCoro::Task<SharedLinkPreview> LinkPreviewLoader::load(QUrl url, CancellationToken token)
{
    if (SharedLinkPreview hit = cached(url))
        co_return hit;
    // Read before the first suspension, so that a change during any later wait shows up.
    const quint64 epoch = m_deps.signInEpoch();
    const auto page = co_await m_deps.fetcher.fetch(url, kMaxPageBytes, SafeWebFetcher::BodyLimit::cut, token);
    if (!page)
        co_return SharedLinkPreview();
    const PageMetadata metadata = PageMetadata::parse(page->body, page->contentType, page->url);
    if (!metadata.title)
        co_return SharedLinkPreview();
    std::optional<QImage> image;
    if (metadata.imageUrl && !token.isCancelled()) {
        const auto picture =
            co_await m_deps.fetcher.fetch(*metadata.imageUrl, kMaxImageBytes, SafeWebFetcher::BodyLimit::refuse, token);
        if (picture) {
            // Off the main thread: a large picture takes a while to decode.
            FutureResult<QImage> decoding = runInBackground(
                [body = picture->body] { return decodeBoundedImage(body, kMaxImageSide).image; }, imageDecodingPool());
            QImage decoded = co_await decoding;
            if (!decoded.isNull())
                image = std::move(decoded);
        }
    }
    // Nothing suspends between this check and the insert, so a result of an old sign-in cannot
    // slip into the cache.
    if (token.isCancelled() || m_deps.signInEpoch() != epoch)
        co_return SharedLinkPreview();
    auto preview = std::make_shared<LinkPreview>();
    preview->url = url;
    preview->title = *metadata.title;
    preview->site = LinkPreview::displayHost(page->url);
    preview->image = std::move(image);
    // Taken before the move below, which leaves preview empty.
    const qint64 cost = linkPreviewCost(*preview);
    SharedLinkPreview shared = std::move(preview);
    m_deps.cache.insert(url, shared, cost);
    co_return shared;
}

QCoro::Task<SharedLinkPreview> LinkPreviewLoader::preview(QString text, CancellationToken token)
{
    const std::optional<QUrl> url = LinkPreview::firstWebURL(text);
    if (!url)
        co_return SharedLinkPreview();
    co_return co_await load(*url, std::move(token));
}

} // namespace quorell
