#include "ui/assets/AssetDownloadBanner.h"

#include "viewmodels/assets/AssetFilePresenter.h"

namespace quorell {

AssetDownloadBanner::AssetDownloadBanner(AssetFilePresenter &presenter, std::function<void()> onCancel,
    QWidget *parent)
    : QFrame(parent)
    , m_presenter(presenter)
    , m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("AssetDownloadBanner"));
    hide();
}

} // namespace quorell
