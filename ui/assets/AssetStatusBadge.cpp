#include "ui/assets/AssetStatusBadge.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>

namespace quorell {

AssetStatusBadge::AssetStatusBadge(const AssetDisplayState &state, bool, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("AssetStatusBadge"));
}

void AssetStatusBadge::setState(const AssetDisplayState &state)
{
    m_state = state;
    updateGeometry();
    update();
}

QSize AssetStatusBadge::sizeHint() const
{
    const QFontMetrics metrics(appCaption(this));
    return {metrics.horizontalAdvance(m_state.label) + 16, metrics.height() + 4};
}

QSize AssetStatusBadge::minimumSizeHint() const
{
    return sizeHint();
}

void AssetStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(appCaption(this));
    painter.setPen(stoneColor(StoneColor::textTertiary, *this));
    painter.drawText(rect(), Qt::AlignCenter, m_state.label);
}

} // namespace quorell
