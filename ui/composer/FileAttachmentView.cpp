/*
 * Builds an attachment card once, in the constructor, as a row of the symbol and a column with the
 * title over the detail line. The two fonts chosen there also set the sizes: the title font gives
 * the symbol's side, the detail font the least height of the detail line. The child widgets show
 * the content, while paintEvent() draws only the faint rounded background behind them. A different
 * attachment needs a new widget.
 */
#include "ui/composer/FileAttachmentView.h"

#include "ui/composer/FileAttachmentText.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/TypographyVariant.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/SymbolMark.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kFileAttachmentSpacing = 8;
constexpr qreal kFileAttachmentRadius = 8;
// The faintest level of the text colour, at the card's 0.15 opacity.
constexpr qreal kFileAttachmentQuaternary = 0.18;
constexpr qreal kFileAttachmentFillOpacity = 0.15;

// The card is set in the system font whatever typography the person chose.
QFont fileAttachmentFont(qreal size, FontWeight weight)
{
    QFont font = typographyFont(TypographyVariant::system, TextStyle::body, std::nullopt, weight);
    setFontPixelSize(font, size);
    return font;
}

} // namespace

FileAttachmentView::FileAttachmentView(FileAttachmentDetail attachment, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_attachment(std::move(attachment))
    , m_compact(compact)
{
    setObjectName(QStringLiteral("FileAttachmentView"));
    // Takes all the width on offer but keeps the height its layout asks for, so spare vertical
    // room never stretches the card.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Compact takes one pixel off each font; margins, spacing and corner radius stay as they are.
    const QFont titleFont = fileAttachmentFont(compact ? 12 : 13, FontWeight::medium);
    const QFont detailFont = fileAttachmentFont(compact ? 10 : 11, FontWeight::regular);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kFileAttachmentSpacing, kFileAttachmentSpacing, kFileAttachmentSpacing,
        kFileAttachmentSpacing);
    row->setSpacing(kFileAttachmentSpacing);

    // The symbol takes the surrounding font: as tall as a line of the title.
    const int symbolSide = QFontMetrics(titleFont).height();
    // Reads m_attachment, as the code below does too, because the constructor's parameter has
    // already been moved from.
    auto *symbol = new SymbolMark(fileAttachmentSymbolName(m_attachment), StoneColor::textTertiary, symbolSide, this);
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *title = new OneLineText(this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(titleFont);
    title->setText(m_attachment.name);
    // The ignored width keeps a long file name from widening the card's size hint; the title gets
    // whatever room the column has.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(title);

    auto *details = new QHBoxLayout;
    details->setSpacing(6);
    const QStringList items = fileAttachmentDetailItems(m_attachment);
    for (const QString &item : items) {
        auto *text = new OneLineText(this);
        text->setObjectName(QStringLiteral("detailItem"));
        text->setFont(detailFont);
        text->setColor(StoneColor::textSecondary);
        text->setText(item);
        details->addWidget(text, 0, Qt::AlignVCenter);
    }
    // An empty detail line keeps its height under the title.
    auto *lineHeight = new QWidget(this);
    lineHeight->setFixedSize(0, QFontMetrics(detailFont).height());
    details->addWidget(lineHeight);
    // Takes up the leftover width so the items stay together at the leading edge.
    details->addStretch(1);
    column->addLayout(details);

    row->addLayout(column, 1);

    // Reads as "report.pdf, 1.2 MB, application/pdf", or as the bare name without a trailing comma
    // when there are no details.
    setAccessibleName(items.isEmpty() ? m_attachment.name
                                      : m_attachment.name + QStringLiteral(", ") + items.join(QStringLiteral(", ")));
}

void FileAttachmentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = stoneColor(StoneColor::text, *this);
    // The two factors give an alpha of 0.18 × 0.15 = 0.027, replacing the text colour's own alpha.
    fill.setAlphaF(kFileAttachmentQuaternary * kFileAttachmentFillOpacity);
    painter.fillPath(roundedShape(QRectF(rect()), kFileAttachmentRadius), fill);
}

} // namespace quorell
