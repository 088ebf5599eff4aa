#include "viewmodels/assets/AssetFilePresenter.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"

namespace quorell {

AssetFilePresenter::AssetFilePresenter(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

AssetFilePresenter::~AssetFilePresenter() = default;

void AssetFilePresenter::setPreviewURL(const std::optional<QString> &url)
{
    Q_UNUSED(url);
}

QCoro::Task<void> AssetFilePresenter::previewAsset(Asset asset, CancellationToken token)
{
    Q_UNUSED(asset);
    Q_UNUSED(token);
    co_return;
}

QCoro::Task<void> AssetFilePresenter::previewFile(Asset asset, AssetFile file, CancellationToken token)
{
    Q_UNUSED(asset);
    Q_UNUSED(file);
    Q_UNUSED(token);
    co_return;
}

QCoro::Task<void> AssetFilePresenter::exportAsset(Asset asset, CancellationToken token)
{
    Q_UNUSED(asset);
    Q_UNUSED(token);
    co_return;
}

void AssetFilePresenter::finishExport(const std::optional<QString> &failure)
{
    Q_UNUSED(failure);
}

void AssetFilePresenter::cancelDownload() {}

void AssetFilePresenter::reset() {}

} // namespace quorell
