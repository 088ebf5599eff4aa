#pragma once

#include "base/async/Cancellation.h"
#include "services/linkpreview/LinkPreview.h"
#include "services/linkpreview/LinkPreviewCache.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class SafeWebFetcher;

// Loads link previews and keeps them in the root's cache, which the sign-out
// reset empties. Loads of one URL are not joined; the one that ends last
// stays in the cache. Main thread only.
class LinkPreviewLoader
{
public:
    struct Dependencies
    {
        SafeWebFetcher &fetcher;
        LinkPreviewCache &cache;
        // The app state's signInEpoch: a load that sees it change drops its
        // result, so one account's page never reaches the next one.
        std::function<quint64()> signInEpoch;
    };

    // Limits of what one preview may fetch.
    static constexpr qint64 kMaxPageBytes = 512 * 1024;
    static constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
    // The card draws a band 320 wide and 140 high: twice that is enough for
    // any screen.
    static constexpr int kMaxImageSide = 1280;

    explicit LinkPreviewLoader(Dependencies dependencies);

    // The cached preview of the URL, if any; no fetch.
    SharedLinkPreview cached(const QUrl &url) const;

    // The cached preview, else a fetch of the page (and its picture). Nothing
    // for a page without a title, any failure, cancellation or a sign-in
    // change meanwhile; only a success is cached. Never throws.
    QCoro::Task<SharedLinkPreview> load(QUrl url, CancellationToken token = {});
    // load of firstWebURL of the text; nothing, and no fetch, without one.
    QCoro::Task<SharedLinkPreview> preview(QString text, CancellationToken token = {});

private:
    Dependencies m_deps;
};

} // namespace quorell
