/*
 * Loads one asset's thumbnail from the store in a coroutine and publishes it together with its
 * key. load() cancels the previous task first, and the coroutine checks its token and a guarded
 * pointer after the wait, so only a current load changes the members and emits loaded().
 */
#include "viewmodels/assets/AssetThumbnailImage.h"

#include "models/assets/Asset.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

AssetThumbnailImage::AssetThumbnailImage(AssetThumbnailStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

AssetThumbnailImage::~AssetThumbnailImage() = default;

void AssetThumbnailImage::load(const Asset &asset, QString key)
{
    m_load.cancel();
    const QPointer<AssetThumbnailImage> self(this);
    AssetThumbnailStore *store = &m_store;
    m_load = m_tasks.startNow([self, store, asset, key = std::move(key)](CancellationToken token) -> QCoro::Task<void> {
        QCoro::Task<std::optional<QImage>> load = store->image(asset, token);
        std::optional<QImage> image = co_await std::move(load);
        // The thumbnail went away, or a newer load took over.
        if (token.isCancelled() || !self)
            co_return;
        // A load that found no image lands too: it clears the earlier image, and the key tells
        // which load that was.
        self->m_image = std::move(image);
        self->m_imageKey = key;
        Q_EMIT self->loaded();
    });
}

void AssetThumbnailImage::stop()
{
    // An image that landed earlier stays, with its key.
    m_load.cancel();
}

} // namespace quorell
