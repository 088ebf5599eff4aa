/*
 * Turns a deck into PDF bytes by painting its slides through one QPainter onto a QPdfWriter that
 * writes to a memory buffer. pdf() sets up the page and walks the slides; drawDeckPDFSlide()
 * paints one slide page by page, and drawDeckPDFTextBlock() hands back the unfinished part of a
 * block as work for the next page. A slide ends when no block has text left over. Rectangles stay
 * in y-up page coordinates and are flipped just before painting.
 */
#include "services/decks/DeckPDFWriter.h"

#include "services/decks/AspectFitRect.h"
#include "services/decks/DeckPDFTextBlocks.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <algorithm>
#include <cmath>

namespace quorell::DeckPDFWriter {

namespace {

// Points: the painter's units are the page's.
constexpr int kDeckPDFResolution = 72;

const QColor &deckPDFSectionBackground()
{
    static const QColor colour = QColor::fromRgbF(0.96f, 0.95f, 0.92f);
    return colour;
}

// A rectangle of the page (origin bottom-left, y up) as the painter sees it
// (origin top-left, y down).
QRectF deckPDFPainterRect(const QRectF &rect)
{
    // With a page 540 high, a box at y 60 and 40 high gets its painter top at 540 - 60 - 40 = 440.
    return QRectF(rect.x(), kDeckPDFPageHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

// The picture of an image slide, on its first page only.
void drawDeckPDFImage(QPainter &painter, const Deck::Image &slide, const DeckImages &images)
{
    const auto entry = images.constFind(slide.imageAssetId);
    if (entry == images.cend())
        return;
    const QImage image = QImage::fromData(entry->png, "PNG");
    if (image.isNull())
        return;
    // Space kept clear above the picture. With a title and a caption the area starts at y 110 and
    // is 480 - 150 - 50 = 280 high, so it ends at 390, which is 150 below the top of a 540 point
    // page.
    const double top = slide.title ? 150 : 60;
    const double caption = slide.caption ? 50 : 0;
    const QRectF area(60, 60 + caption, 840, 480 - top - caption);
    painter.drawImage(deckPDFPainterRect(aspectFitRect(entry->width, entry->height, area)), image);
}

// Draws what fits of the block on this page; the rest, if any, as the block
// to go on with on the next page.
std::optional<DeckPDFTextBlock> drawDeckPDFTextBlock(QPainter &painter, DeckPDFTextBlock block, QPaintDevice *device)
{
    QRectF frameRect = block.rect;
    // Only a block's first page has no layout yet. Later pages reuse the fitted one, so the type
    // size stays the same and location still falls on the start of a line.
    if (!block.framesetter) {
        block.framesetter = fittedDeckPDFTextLayout(block.string, block.style, block.rect.size(), device);
        // The rectangle is y-up, so a smaller height keeps the bottom edge and lowers the top:
        // short text sits at the foot of its box. Text taller than the box keeps the full box.
        if (block.anchorBottom)
            frameRect.setHeight(std::min(std::ceil(block.framesetter->neededHeight()), block.rect.height()));
    }
    const DeckPDFTextLayout::Frame frame = block.framesetter->frame(block.location, frameRect.height());
    block.framesetter->draw(painter, frame, deckPDFPainterRect(frameRect).topLeft());
    if (frame.end >= block.string.size())
        return std::nullopt;
    block.location = frame.end;
    return block;
}

// The slide's pages; the first begins where the painter stands, each later
// one on a new page.
void drawDeckPDFSlide(QPainter &painter, QPdfWriter &writer, const Deck::Slide &slide, const DeckImages &images)
{
    QList<DeckPDFTextBlock> pageBlocks = deckPDFTextBlocks(slide);
    bool firstPage = true;
    for (;;) {
        // Painted first on each page, as a later fill would cover the text.
        if (std::holds_alternative<Deck::Section>(slide))
            painter.fillRect(QRectF(0, 0, kDeckPDFPageWidth, kDeckPDFPageHeight), deckPDFSectionBackground());
        if (const auto *image = std::get_if<Deck::Image>(&slide); image && firstPage)
            drawDeckPDFImage(painter, *image, images);
        QList<DeckPDFTextBlock> nextBlocks;
        for (const DeckPDFTextBlock &block : std::as_const(pageBlocks)) {
            if (block.string.isEmpty())
                continue;
            if (std::optional<DeckPDFTextBlock> rest = drawDeckPDFTextBlock(painter, block, &writer))
                nextBlocks.append(std::move(*rest));
        }
        if (nextBlocks.isEmpty())
            return;
        pageBlocks = std::move(nextBlocks);
        firstPage = false;
        writer.newPage();
    }
}

} // namespace

std::optional<QByteArray> pdf(const Deck &deck, const QString &title, const DeckImages &images)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    {
        // The inner scope destroys the painter and then the writer before the buffer they write to
        // is closed and its bytes returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(kDeckPDFResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kDeckPDFPageWidth, kDeckPDFPageHeight), QPageSize::Point,
                                             QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        writer.setTitle(title);
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        for (qsizetype i = 0; i < deck.slides.size(); ++i) {
            if (i > 0)
                writer.newPage();
            drawDeckPDFSlide(painter, writer, deck.slides.at(i), images);
        }
        if (!painter.end())
            return std::nullopt;
    }
    buffer.close();
    return bytes;
}

} // namespace quorell::DeckPDFWriter
