/*
 * Builds a clickable card from a loaded preview and paints it by hand. The layout only reserves
 * room: an empty band for the picture and two labels for the texts. paintEvent() reads the band's
 * geometry and draws the picture there, between the card's surface and its border. A click hands
 * the preview's address to the opener the card was given, for which openWebLinkInBrowser() has a
 * fitting signature.
 */
#include "ui/message/LinkPreviewCard.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"

#include <QtGui/QDesktopServices>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {
constexpr qreal kLinkPreviewCardRadius = 12;
} // namespace

void openWebLinkInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // An invalid link or another scheme, such as file, does nothing, and the caller is not told.
    if (url.isValid() && (scheme == u"https" || scheme == u"http"))
        QDesktopServices::openUrl(url);
}

// The preview must not be null: it is dereferenced here and at each paint. An empty opener is
// allowed and makes clicks do nothing.
LinkPreviewCard::LinkPreviewCard(SharedLinkPreview preview, LinkOpener openURL, QWidget *parent)
    : QAbstractButton(parent)
    , m_preview(std::move(preview))
    , m_openURL(std::move(openURL))
{
    setObjectName(QStringLiteral("LinkPreviewCard"));
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(kMaxWidth);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a picture there is no band, and the texts start at the top of the card.
    if (m_preview->image) {
        m_pictureBand = new QWidget(this);
        m_pictureBand->setObjectName(QStringLiteral("linkPreviewPicture"));
        m_pictureBand->setFixedHeight(kPictureHeight);
        // The band and the labels cover the button, so they let the mouse through for clicks to
        // reach it.
        m_pictureBand->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_pictureBand);
    }
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(12, 8, 12, 8);
    texts->setSpacing(2);
    auto *title = new LinkPreviewLineLabel(m_preview->title,
        appFont(this, TextStyle::subheadline, FontWeight::semibold), StoneColor::text, 2, this);
    title->setObjectName(QStringLiteral("linkPreviewTitle"));
    auto *site = new LinkPreviewLineLabel(m_preview->site, appCaption(this), StoneColor::textTertiary, 1, this);
    site->setObjectName(QStringLiteral("linkPreviewSite"));
    for (QWidget *label : {static_cast<QWidget *>(title), static_cast<QWidget *>(site)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    column->addLayout(texts);

    setToolTip(m_preview->url.toString(QUrl::FullyEncoded));
    setAccessibleName(m_preview->title + u", "_qs + m_preview->site);
    setAccessibleDescription(QStringLiteral("Opens the link"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_openURL)
            m_openURL(m_preview->url);
    });
}

QSize LinkPreviewCard::sizeHint() const
{
    // The height comes from the layout, whose labels may need more lines at a smaller width.
    return {kMaxWidth, heightForWidth(kMaxWidth)};
}

void LinkPreviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const QPainterPath shape = roundedShape(bounds, kLinkPreviewCardRadius);
    painter.fillPath(shape, stoneColor(StoneColor::surface, *this));
    if (m_pictureBand && m_preview->image) {
        // Scaled to fill the band, centred, cropped to it and to the card's corners.
        const QRect band = m_pictureBand->geometry();
        const QImage &image = *m_preview->image;
        // A 1000x500 picture in a band of 320x140 scales to 320x160, so 10 rows are cropped at the
        // top and 10 at the bottom.
        const QSizeF scaled = QSizeF(image.size()).scaled(band.size(), Qt::KeepAspectRatioByExpanding);
        // QRect::center() rounds down: for rows 0 to 139 it gives 69, and the + 1 makes it the
        // true middle, 70.
        const QRectF target(band.center().x() + 1 - scaled.width() / 2, band.center().y() + 1 - scaled.height() / 2,
            scaled.width(), scaled.height());
        painter.save();
        painter.setClipPath(shape);
        // Intersecting keeps the rounded clip set just before; replacing it would let the picture
        // spill over the card's corners.
        painter.setClipRect(band, Qt::IntersectClip);
        painter.drawImage(target, image);
        painter.restore();
    }
    // Drawn after the picture, which would otherwise cover the border, and after restore(), so the
    // band's clip no longer applies.
    strokeInsideEdge(painter, bounds, kLinkPreviewCardRadius, stoneColor(StoneColor::border, *this));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, bounds, kLinkPreviewCardRadius, *this);
}

} // namespace quorell
