/*
 * A rounded card of an icon, a label and a source line, built once in the constructor from the
 * image it keeps. What hangs on size or palette is done again later: a resize cuts the source
 * anew, a palette change draws the icon anew, and painting asks for its colours each time. The
 * child labels are hidden from accessibility, so the card's own name speaks for them.
 */
#include "ui/markdown/MarkdownViewImagePlaceholder.h"

#include "base/text/Whitespace.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal imagePlaceholderRadius = 8;

} // namespace

QString MarkdownImagePlaceholderView::label(const MarkdownImage &image)
{
    const std::optional<QString> alt = text::trimmedNonEmpty(image.altText);
    return alt ? QStringLiteral("Image: ") + *alt : QStringLiteral("Image attachment");
}

MarkdownImagePlaceholderView::MarkdownImagePlaceholderView(MarkdownImage image, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
{
    setObjectName(QStringLiteral("MarkdownImagePlaceholderView"));
    // Read from the member, as the parameter is moved from by now. Alt text "cat" gives the
    // accessible name "Image: cat. Image source not loaded."
    const QString title = label(m_image);
    setAccessibleName(title + QStringLiteral(". Image source not loaded."));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    const QFont labelFont = appFont(this, TextStyle::footnote, FontWeight::semibold);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("image-placeholder-icon"));
    hideFromAccessibility(*m_icon);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *labelText = new QLabel(title, this);
    labelText->setObjectName(QStringLiteral("image-placeholder-label"));
    // Keeps the alt text as typed: by default a QLabel renders what looks like markup.
    labelText->setTextFormat(Qt::PlainText);
    labelText->setWordWrap(true);
    labelText->setFont(labelFont);
    labelText->setForegroundRole(QPalette::Text);
    hideFromAccessibility(*labelText);
    texts->addWidget(labelText);
    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("image-placeholder-source"));
    m_source->setTextFormat(Qt::PlainText);
    m_source->setFont(appCaption(this));
    m_source->setForegroundRole(QPalette::PlaceholderText);
    m_source->setMinimumWidth(0);
    // The text's length has no say in the width; a long source would otherwise widen the card
    // instead of being cut.
    m_source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hideFromAccessibility(*m_source);
    texts->addWidget(m_source);
    row->addLayout(texts, 1);

    // The symbol as tall as the label's first line, on its baseline.
    const int side = QFontMetrics(labelFont).height();
    // Set before changeEvent, which takes the pixmap's side from the icon's width. The null event
    // there asks for the first drawing alone.
    m_icon->setFixedSize(side, side);
    changeEvent(nullptr);
}

void MarkdownImagePlaceholderView::elideSource()
{
    // Cut from the whole source each time, so that a wider card shows more of it again.
    const QString single = QString(m_image.source).replace(u'\n', u' ');
    m_source->setText(m_source->fontMetrics().elidedText(single, Qt::ElideMiddle, std::max(0, m_source->width())));
}

void MarkdownImagePlaceholderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout has already placed the labels for the new size, so the width read is the current
    // one.
    elideSource();
}

void MarkdownImagePlaceholderView::changeEvent(QEvent *event)
{
    if (event)
        QWidget::changeEvent(event);
    // The pixmap has its colour baked in, while the text labels follow the palette through their
    // roles.
    if (!event || event->type() == QEvent::PaletteChange) {
        const int side = m_icon->width();
        m_icon->setPixmap(symbolIcon(u"photo", stoneColor(StoneColor::textTertiary, *this)).pixmap(side, side));
    }
}

void MarkdownImagePlaceholderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QColor fill = stoneColor(StoneColor::surface, *this);
    fill.setAlphaF(0.64F);
    painter.fillPath(roundedShape(bounds, imagePlaceholderRadius), fill);
    QColor border = stoneColor(StoneColor::border, *this);
    border.setAlphaF(0.72F);
    strokeInsideEdge(painter, bounds, imagePlaceholderRadius, border);
}

} // namespace quorell
