#include "services/decks/DeckPDFTextLayout.h"

#include "services/decks/DeckPDFTextBlocks.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>

using namespace quorell;

namespace {

// Measures as the PDF writer does: 72 units an inch.
class DeckPDFTextLayoutTest : public ::testing::Test
{
protected:
    DeckPDFTextLayoutTest()
        : writer(&buffer)
    {
        writer.setResolution(72);
    }

    QBuffer buffer;
    QPdfWriter writer;
};

DeckPDFTextStyle deckPDFTestStyle(double size, bool bulleted = false)
{
    return DeckPDFTextStyle{.size = size, .bold = false, .colour = Qt::black, .center = false, .bulleted = bulleted};
}

} // namespace

TEST_F(DeckPDFTextLayoutTest, ATitleThatNeedsThreeLinesShrinksInTenthsUntilItFits)
{
    const QString title = QStringLiteral("A title long enough to need three lines at fifty-four points in this box");
    const QSizeF box(840, 160);
    const DeckPDFTextLayout unshrunk(title, deckPDFTestStyle(54), box.width(), &writer);
    ASSERT_EQ(unshrunk.lineCount(), 3);
    ASSERT_GT(std::ceil(unshrunk.neededHeight()), box.height());

    const auto fitted = fittedDeckPDFTextLayout(title, deckPDFTestStyle(54), box, &writer);
    EXPECT_LE(std::ceil(fitted->neededHeight()), box.height());
    // 54 · 0.9ⁿ for the first n that fits.
    double size = 54;
    int steps = 0;
    while (size > fitted->style().size + 1e-9) {
        size *= 0.9;
        ++steps;
    }
    EXPECT_NEAR(fitted->style().size, size, 1e-9);
    EXPECT_GE(steps, 1);
    const DeckPDFTextLayout oneStepBigger(title, deckPDFTestStyle(fitted->style().size / 0.9), box.width(), &writer);
    EXPECT_GT(std::ceil(oneStepBigger.neededHeight()), box.height());
}

TEST_F(DeckPDFTextLayoutTest, ShrinkingStopsAtTwelvePoints)
{
    QStringList bullets;
    for (int i = 0; i < 40; ++i)
        bullets.append(QStringLiteral("A long bullet number %1 that takes most of a line at any size").arg(i));
    const auto fitted =
        fittedDeckPDFTextLayout(deckPDFBulletText(bullets), deckPDFTestStyle(26, true), QSizeF(840, 340), &writer);
    EXPECT_EQ(fitted->style().size, kDeckPDFMinimumTextSize);
    EXPECT_GT(fitted->neededHeight(), 340);
}

TEST_F(DeckPDFTextLayoutTest, FramesRunThroughTheTextAndEachShowsAtLeastOneLine)
{
    QStringList bullets;
    for (int i = 0; i < 12; ++i)
        bullets.append(QStringLiteral("bullet %1\nwith a second line").arg(i));
    const QString text = deckPDFBulletText(bullets);
    const DeckPDFTextLayout layout(text, deckPDFTestStyle(20, true), 400, &writer);
    ASSERT_EQ(layout.lineCount(), 24);

    // Frames of a page's height end where the next begins, and together
    // show every line once.
    qsizetype location = 0;
    qsizetype shown = 0;
    int frames = 0;
    while (location < text.size()) {
        const DeckPDFTextLayout::Frame frame = layout.frame(location, 120);
        EXPECT_EQ(frame.firstLine, shown);
        EXPECT_GT(frame.end, location);
        shown = frame.endLine;
        location = frame.end;
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(shown, layout.lineCount());
    EXPECT_GT(frames, 1);

    // A frame lower than one line still shows one, so a block ends.
    location = 0;
    frames = 0;
    while (location < text.size()) {
        const DeckPDFTextLayout::Frame frame = layout.frame(location, 2);
        EXPECT_EQ(frame.endLine - frame.firstLine, 1);
        location = frame.end;
        ASSERT_LE(++frames, layout.lineCount());
    }
    EXPECT_EQ(frames, layout.lineCount());
}

TEST_F(DeckPDFTextLayoutTest, AWordWiderThanTheBoxBreaksAnywhere)
{
    const QString word(500, u'W');
    const DeckPDFTextLayout layout(word, deckPDFTestStyle(12), 200, &writer);
    EXPECT_GT(layout.lineCount(), 10);
    const DeckPDFTextLayout::Frame all = layout.frame(0, 1e6);
    EXPECT_EQ(all.end, word.size());
}

namespace {

// Where the ink of a band of rows starts, at or right of fromX; -1 for none.
int deckPDFFirstInkColumn(const QImage &image, int top, int bottom, int fromX)
{
    for (int x = fromX; x < image.width(); ++x) {
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

// The first column with no ink in the band, at or right of fromX.
int deckPDFFirstBlankColumn(const QImage &image, int top, int bottom, int fromX)
{
    for (int x = fromX; x < image.width(); ++x) {
        if (deckPDFFirstInkColumn(image.copy(x, 0, 1, image.height()), top, bottom, 0) == -1)
            return x;
    }
    return image.width();
}

} // namespace

// The text after "•\t" starts at the hanging indent, where the lines it wraps
// onto start, on a device of 72 units an inch like the PDF's.
TEST(DeckPDFTextLayoutBullets, TheTextAfterTheBulletLinesUpWithItsWrappedLines)
{
    QImage page(640, 240, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(72 / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    ASSERT_EQ(page.logicalDpiY(), 72);
    page.fill(Qt::white);

    const double size = 40;
    const DeckPDFTextLayout layout(deckPDFBulletText({QStringLiteral("HHHH HHHH HHHH HHHH HHHH HHHH")}),
        deckPDFTestStyle(size, true), 400, &page);
    ASSERT_GE(layout.lineCount(), 2);
    {
        QPainter painter(&page);
        layout.draw(painter, layout.frame(0, 1e6), QPointF(0, 0));
    }
    const int lineHeight = int(layout.neededHeight() / double(layout.lineCount()));
    const int bulletStart = deckPDFFirstInkColumn(page, 0, lineHeight, 0);
    ASSERT_GE(bulletStart, 0);
    const int afterBullet =
        deckPDFFirstInkColumn(page, 0, lineHeight, deckPDFFirstBlankColumn(page, 0, lineHeight, bulletStart));
    const int wrapped = deckPDFFirstInkColumn(page, lineHeight, 2 * lineHeight, 0);
    ASSERT_GT(wrapped, 0);
    EXPECT_NEAR(afterBullet, wrapped, 1);
    // At the indent of 1.1 × the size, past the glyph's own margin.
    EXPECT_NEAR(wrapped, 1.1 * size, 0.2 * size);
}
