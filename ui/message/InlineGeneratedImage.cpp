/*
 * Shows one picture in three states, and every change of state goes through setState(). Being
 * shown calls load(), which takes the bytes from the shared cache or starts m_load; its callback
 * ends in Loaded or Failed. setState() decodes the bytes, names the widget for screen readers, and
 * asks for a new layout and a repaint. Size and painting then follow m_image rather than the
 * state, so bytes that do not decode look the same as a failed load.
 */
#include "ui/message/InlineGeneratedImage.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "services/imaging/BoundedImageDecoding.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <cmath>

namespace quorell {

namespace {

constexpr qreal kInlineGeneratedImageRadius = 12;
constexpr int kInlineGeneratedImageSymbolSide = 18;
constexpr int kInlineGeneratedImageSpacing = 8;

QString inlineGeneratedImageUnavailable()
{
    return QCoreApplication::translate("InlineGeneratedImage", "Image unavailable");
}

} // namespace

// m_load is built from m_media, not from the media parameter, which has been moved from by then;
// m_media must therefore stay declared before m_load. m_state starts as Loading, so passing
// Loading counts as no change, while Loaded bytes are decoded by the setState() call at the end.
InlineGeneratedImage::InlineGeneratedImage(QString fileId, QString accessibilityLabel, LoadState state,
    MessageMedia media, QWidget *parent)
    : QWidget(parent)
    , m_fileId(std::move(fileId))
    , m_accessibilityLabel(std::move(accessibilityLabel))
    , m_state(Loading{})
    , m_media(std::move(media))
    , m_spinner(new SmallSpinner(this))
    , m_load(m_media.services, {})
{
    setObjectName(QStringLiteral("InlineGeneratedImage"));
    // As high as its width asks: a picture at its aspect, a placeholder at 160.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    // The widget's own name already says "Loading image", so a screen reader need not meet the
    // spinner as well.
    hideFromAccessibility(*m_spinner);
    setState(std::move(state));
}

InlineGeneratedImage::~InlineGeneratedImage() = default;

void InlineGeneratedImage::setState(LoadState state)
{
    // Compared before m_state is overwritten. Loaded states compare their bytes, so the same
    // picture arriving again is neither decoded nor signalled a second time.
    const bool same = state == m_state;
    m_state = std::move(state);
    // Decoded once per state, never cached: the bytes are what is kept.
    const auto *loaded = std::get_if<Loaded>(&m_state);
    if (!same)
        m_image = loaded ? decodeBoundedImage(loaded->bytes, maxPixelSize).image : QImage();
    const bool loading = std::holds_alternative<Loading>(m_state);
    m_spinner->setVisible(loading);
    if (loading)
        setAccessibleName(QCoreApplication::translate("InlineGeneratedImage", "Loading image"));
    else if (!m_image.isNull())
        setAccessibleName(m_accessibilityLabel);
    else
        setAccessibleName(inlineGeneratedImageUnavailable());
    // heightForWidth() depends on m_image, so the layout has to ask again once the picture has
    // changed.
    updateGeometry();
    update();
    if (!same)
        Q_EMIT stateChanged();
}

void InlineGeneratedImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_load.isRunning())
        load();
}

void InlineGeneratedImage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The state stays as it is: a view hidden while loading remains Loading until the next show
    // calls load() again.
    m_load.cancel();
}

void InlineGeneratedImage::load()
{
    const QString fileId = m_fileId;
    // A cached picture skips Loading, so a view that already shows those bytes does not flash its
    // placeholder when shown again.
    if (std::optional<QByteArray> cached = m_media.caches.generatedImages.value(fileId)) {
        setState(Loaded{std::move(*cached)});
        return;
    }
    setState(Loading{});
    m_load.start(fileId, [this, fileId](std::optional<QByteArray> bytes) {
        // Empty bytes count as a failure and are not cached, so the next show tries again.
        if (!bytes || bytes->isEmpty()) {
            setState(Failed{});
            return;
        }
        // Must come before the next line, which moves the bytes away.
        m_media.caches.keepGeneratedImage(fileId, *bytes);
        setState(Loaded{std::move(*bytes)});
    });
}

QRect InlineGeneratedImage::imageRect() const
{
    // The height bound is practically unlimited, so the width decides: a 1000x500 picture in a
    // view 400 wide becomes 400x200.
    const QSize fitted = m_image.size().scaled(QSize(width(), QWIDGETSIZE_MAX), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, 0), fitted);
}

int InlineGeneratedImage::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() <= 0)
        return placeholderHeight;
    // 1024x768 at width 500 gives 375. A very flat picture, such as 2000x3 at width 100, would
    // round to 0 and is kept at 1.
    return std::max(1, int(std::lround(double(width) * m_image.height() / m_image.width())));
}

QSize InlineGeneratedImage::sizeHint() const
{
    const int width = m_image.isNull() ? 320 : std::min(m_image.width(), 480);
    return {width, heightForWidth(width)};
}

void InlineGeneratedImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The spinner is in no layout, so it is placed by hand, centred in the placeholder's 160 and
    // not in the widget's actual height.
    m_spinner->move((width() - SmallSpinner::side) / 2, (placeholderHeight - SmallSpinner::side) / 2);
}

void InlineGeneratedImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!m_image.isNull()) {
        const QRect target = imageRect();
        painter.setClipPath(roundedShape(QRectF(target), kInlineGeneratedImageRadius));
        painter.drawImage(target, m_image);
        return;
    }
    const QRectF placeholder(0, 0, width(), placeholderHeight);
    painter.fillPath(roundedShape(placeholder, kInlineGeneratedImageRadius), stoneColor(StoneColor::surface, *this));
    // The spinner, a child widget, draws itself over the surface. Past this point the state is
    // Failed, or Loaded with bytes that did not decode.
    if (std::holds_alternative<Loading>(m_state))
        return;
    // The unavailable placeholder: the symbol over its caption, centred.
    const QColor ink = stoneColor(StoneColor::textSecondary, *this);
    const QFont caption = appCaption(this);
    const QFontMetrics metrics(caption);
    const QString text = inlineGeneratedImageUnavailable();
    // With a caption 16 high the stack is 18 + 8 + 16 = 42, so it starts at (160 - 42) / 2 = 59.
    const int stackHeight = kInlineGeneratedImageSymbolSide + kInlineGeneratedImageSpacing + metrics.height();
    const int top = (placeholderHeight - stackHeight) / 2;
    const QRect symbol((width() - kInlineGeneratedImageSymbolSide) / 2, top, kInlineGeneratedImageSymbolSide,
        kInlineGeneratedImageSymbolSide);
    symbolIcon(u"photo.badge.exclamationmark", ink).paint(&painter, symbol);
    painter.setFont(caption);
    painter.setPen(ink);
    // bottom() is the last row inside the symbol, hence the + 1: a symbol at 59 ends at 76, and
    // its caption starts at 85.
    painter.drawText(QRect(0, symbol.bottom() + 1 + kInlineGeneratedImageSpacing, width(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace quorell
