#include "ui/assets/AssetThumbnail.h"

#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

AssetThumbnail::AssetThumbnail(AssetThumbnailStore &store, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_store(store), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("AssetThumbnail"));
}

AssetThumbnail::~AssetThumbnail() = default;

void AssetThumbnail::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    updateGeometry();
    update();
}

QSize AssetThumbnail::sizeHint() const
{
    return {160, 120};
}

bool AssetThumbnail::hasHeightForWidth() const
{
    return true;
}

int AssetThumbnail::heightForWidth(int width) const
{
    return width * 3 / 4;
}

void AssetThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::surface, *this));
}

void AssetThumbnail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void AssetThumbnail::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

} // namespace quorell
