/*
 * Paints one asset's picture in a rounded frame, either at a fixed size or at 4:3 in the room it
 * gets. setInputs, showEvent and hideEvent drive the loader: showing starts a load, hiding stops
 * it, and new inputs reload a visible widget when the load key differs. The loader's signal only
 * asks for a repaint; content() then decides what to draw by comparing the image's key with the
 * current one. The layout methods and fillRect() all branch on whether both a width and a height
 * are given.
 */
#include "ui/assets/AssetThumbnail.h"

#include "models/assets/AssetLabels.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace quorell {

namespace {

constexpr qreal assetThumbnailRadius = 4;
constexpr qreal assetThumbnailLabelMinimumScale = 0.6;

QString assetThumbnailSymbol(const AssetThumbnailLook::Content content, const AssetType &type)
{
    return content == AssetThumbnailLook::Content::lock ? QStringLiteral("lock") : symbolName(type);
}

} // namespace

AssetThumbnail::AssetThumbnail(AssetThumbnailStore &store, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_image(store)
{
    connect(&m_image, &AssetThumbnailImage::loaded, this, qOverload<>(&QWidget::update));
    setObjectName(QStringLiteral("AssetThumbnail"));
    hideFromAccessibility(*this);
    setInputs(std::move(inputs));
}

AssetThumbnail::~AssetThumbnail() = default;

void AssetThumbnail::setInputs(Inputs inputs)
{
    // Taken before the inputs are replaced, as the key is computed from them and the comparison
    // below needs both.
    const QString oldKey = loadKey();
    m_inputs = std::move(inputs);
    if (m_inputs.width && m_inputs.height) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Rounded up to whole pixels, so a width of 40.2 takes 41.
        setFixedSize(int(std::ceil(*m_inputs.width)), int(std::ceil(*m_inputs.height)));
    } else {
        // Lifts the limits that setFixedSize left behind when the earlier inputs had a size;
        // without this the widget could not grow again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    setProperty("loadKey", loadKey());
    updateGeometry();
    update();
    // A new key loads anew; the old image stays but no longer shows.
    if (loadKey() != oldKey && isVisible())
        startLoad();
}

QString AssetThumbnail::loadKey() const
{
    return AssetThumbnailLook::loadKey(m_inputs.asset, m_inputs.isLocked);
}

AssetThumbnailLook::Content AssetThumbnail::content() const
{
    // The loader may still hold the image of an earlier key, so having an image is not enough: its
    // key must match the inputs of now.
    const std::optional<QImage> &image = m_image.image();
    const bool hasImageForKey = image && !image->isNull() && m_image.imageKey() == loadKey();
    return AssetThumbnailLook::content(hasImageForKey, m_inputs.isLocked, m_inputs.height);
}

qreal AssetThumbnail::symbolSize() const
{
    return AssetThumbnailLook::symbolSize(m_inputs.width, m_inputs.height);
}

QSize AssetThumbnail::sizeHint() const
{
    if (m_inputs.width && m_inputs.height)
        return {int(std::ceil(*m_inputs.width)), int(std::ceil(*m_inputs.height))};
    return {160, 120};
}

bool AssetThumbnail::hasHeightForWidth() const
{
    return !(m_inputs.width && m_inputs.height);
}

int AssetThumbnail::heightForWidth(int width) const
{
    if (m_inputs.width && m_inputs.height)
        return int(std::ceil(*m_inputs.height));
    // 4:3, so 200 wide asks for 150 high.
    return int(std::round(width * 0.75));
}

void AssetThumbnail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startLoad();
}

void AssetThumbnail::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_image.stop();
}

void AssetThumbnail::startLoad()
{
    // With no asset there is nothing to load, and a locked one shows no preview. stop() also ends
    // a load begun for earlier inputs.
    if (!m_inputs.asset || m_inputs.isLocked) {
        m_image.stop();
        return;
    }
    m_image.load(*m_inputs.asset, loadKey());
}

QRectF AssetThumbnail::fillRect() const
{
    const QRectF bounds = rect();
    if (m_inputs.width && m_inputs.height)
        return bounds;
    // Starts from the full width and falls back to the full height: 200 × 120 would need 150,
    // which is too high, so the fill becomes 160 × 120.
    QSizeF fill(bounds.width(), bounds.width() * 0.75);
    if (fill.height() > bounds.height())
        fill = QSizeF(bounds.height() * 4 / 3, bounds.height());
    return QRectF(bounds.center() - QPointF(fill.width() / 2, fill.height() / 2), fill);
}

void AssetThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF fill = fillRect();
    const QPainterPath shape = roundedShape(fill, assetThumbnailRadius);
    // The clip rounds the corners of the fill and of the content. It is dropped again before the
    // edge is stroked, so that the border is not cut by it.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(fill, stoneColor(StoneColor::surface, *this));
    paintContent(painter, fill);
    painter.restore();
    strokeInsideEdge(painter, fill, assetThumbnailRadius, stoneColor(StoneColor::border, *this));
}

void AssetThumbnail::paintContent(QPainter &painter, const QRectF &fill) const
{
    using Content = AssetThumbnailLook::Content;
    const Content shown = content();
    switch (shown) {
    case Content::preview: {
        // Aspect fill: the image covers the frame, its overflow clipped.
        const QImage &image = *m_image.image();
        const QSizeF size = image.deviceIndependentSize();
        // The larger ratio leaves no gap: an 80 × 60 image in a 40 × 40 frame has ratios 0.5 and
        // 0.67, so it is drawn about 53 × 40 and loses its sides.
        const qreal scale = std::max(fill.width() / size.width(), fill.height() / size.height());
        const QSizeF drawn = size * scale;
        painter.drawImage(QRectF(fill.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
        return;
    }
    case Content::lock:
    case Content::typeSymbol: {
        const qreal side = symbolSize();
        const StoneColor ink = shown == Content::lock ? StoneColor::textTertiary : StoneColor::textSecondary;
        paintIconSharp(painter, QRectF(fill.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
            symbolIcon(assetThumbnailSymbol(shown, m_inputs.type), stoneColor(ink, *this)));
        return;
    }
    case Content::typeLabel: {
        QFont font = appFont(this, TextStyle::caption, FontWeight::semibold);
        const QString label = shortCode(m_inputs.type);
        const qreal room = fill.width() - 4;
        const qreal natural = QFontMetricsF(font).horizontalAdvance(label);
        if (natural > room && natural > 0) {
            // Shrinks the code to the room, but not below 0.6: 40 wide in 36 is scaled by 0.9,
            // while 90 in 36 stops at 0.6 and its ends may be clipped.
            const qreal scale = std::max(assetThumbnailLabelMinimumScale, room / natural);
            setFontPixelSize(font, fontPixelSize(font) * scale);
        }
        painter.setFont(font);
        painter.setPen(stoneColor(StoneColor::textSecondary, *this));
        painter.drawText(fill, Qt::AlignCenter | Qt::TextSingleLine, label);
        return;
    }
    }
}

} // namespace quorell
