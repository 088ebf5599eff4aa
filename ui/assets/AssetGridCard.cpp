#include "ui/assets/AssetGridCard.h"

#include "models/assets/AssetLabels.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int assetGridCardPadding = 10;
constexpr int assetGridCardTileHeight = 96;
constexpr qreal assetGridCardRadius = 10;

QRectF assetGridCardTile(const QRect &bounds)
{
    return QRectF(assetGridCardPadding, assetGridCardPadding, bounds.width() - 2 * assetGridCardPadding,
        assetGridCardTileHeight);
}

} // namespace

AssetGridCard::AssetGridCard(QWidget *parent)
    : QWidget(parent)
    , m_title(timelineRowLabel(appBodyMedium(parent), StoneColor::text, this))
    , m_detail(timelineRowLabel(appFootnote(parent), StoneColor::textTertiary, this))
{
    setObjectName(QStringLiteral("AssetGridCard"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Two lines of title at most: a long one is cut at the second.
    m_title->setMaximumHeight(2 * m_title->fontMetrics().lineSpacing());
    m_detail->setWordWrap(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(assetGridCardPadding, assetGridCardPadding + assetGridCardTileHeight + 8,
        assetGridCardPadding, assetGridCardPadding);
    layout->setSpacing(2);
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    layout->addStretch(1);
}

void AssetGridCard::setAsset(const Asset &asset, const AssetDisplayState &displayState,
    const AssetAvailability &availability, bool isSelected)
{
    const bool same = asset == m_asset && displayState == m_displayState && availability == m_availability;
    m_isSelected = isSelected;
    if (same) {
        update();
        return;
    }
    m_asset = asset;
    m_displayState = displayState;
    m_availability = availability;
    m_title->setText(asset.title);
    m_detail->setText(humanizedSnakeCase(asset.type.rawValue) + QStringLiteral(" \u00b7 ") + displayState.label);
    setAccessibleName(asset.title);
    setAccessibleDescription(m_detail->text());
    update();
}

void AssetGridCard::setSelected(bool isSelected)
{
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    update();
}


void AssetGridCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_displayState.isDeemphasized)
        painter.setOpacity(0.75);
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.fillPath(roundedShape(bounds, assetGridCardRadius), stoneColor(StoneColor::surface, *this));
    const QColor edge = m_isSelected ? stoneColor(StoneColor::accent, *this)
                                     : stoneColor(hasFocus() ? StoneColor::textTertiary : StoneColor::border, *this);
    painter.setPen(QPen(edge, m_isSelected ? 2 : 1));
    painter.drawPath(roundedShape(bounds, assetGridCardRadius));

    const QRectF tile = assetGridCardTile(rect());
    painter.fillPath(roundedShape(tile, 6), stoneColor(StoneColor::background, *this));
    const QColor ink = stoneColor(StoneColor::textTertiary, *this);
    if (!m_availability.isReadable()) {
        const qreal side = 22;
        paintIconSharp(painter, QRectF(tile.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
            symbolIcon(u"lock.fill", ink));
        return;
    }
    painter.setPen(ink);
    painter.setFont(appFont(this, TextStyle::headline, FontWeight::semibold));
    painter.drawText(tile, Qt::AlignCenter, shortCode(m_asset.type));
}

void AssetGridCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT selectRequested();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AssetGridCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT openRequested();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void AssetGridCard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Q_EMIT returnPressed(); break;
    case Qt::Key_Left: Q_EMIT moveRequested(-1, 0); break;
    case Qt::Key_Right: Q_EMIT moveRequested(1, 0); break;
    case Qt::Key_Up: Q_EMIT moveRequested(0, -1); break;
    case Qt::Key_Down: Q_EMIT moveRequested(0, 1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void AssetGridCard::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    Q_EMIT focused();
}

void AssetGridCard::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void AssetGridCard::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
    event->accept();
}

} // namespace quorell
