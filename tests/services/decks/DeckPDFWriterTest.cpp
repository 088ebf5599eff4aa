/*
 * Writes decks with DeckPDFWriter and reads the files back with poppler's tools, so that the PDF
 * is judged as a reader would see it. The fixture stores PDFs in a temporary folder, and its
 * helpers return a property, the text of a page or the page as an image. Page counts for long text
 * are not fixed numbers, since they depend on the fonts at hand: deckPDFTestPagesOf lays the block
 * out with the shared layout code, and the file has to agree.
 */
#include "services/decks/DeckPDFWriter.h"

#include "services/decks/DeckPDFTextBlocks.h"
#include "services/decks/DeckPDFTextLayout.h"
#include "tests/services/decks/DeckExportTools.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QByteArray deckPDFTestPNG(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // QBuffer writes straight into bytes, so the array is complete once save returns, even with
    // the buffer still open.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList deckPDFTestLongBullets(int count)
{
    QStringList bullets;
    // The words after the number keep a search for "Bullet 1 is long" from finding bullet 10.
    for (int i = 1; i <= count; ++i)
        bullets.append(QStringLiteral("Bullet %1 is long enough to fill most of one line of the slide body").arg(i));
    return bullets;
}

// The number of pages a block's text runs over, as the writer lays it out.
int deckPDFTestPagesOf(const DeckPDFTextBlock &block)
{
    // Nothing is drawn on this device; it only lends its font measures. At 72 dots an inch one
    // unit is one point, the unit of the block boxes.
    QBuffer buffer;
    QPdfWriter device(&buffer);
    device.setResolution(72);
    const auto layout = fittedDeckPDFTextLayout(block.string, block.style, block.rect.size(), &device);
    int pages = 0;
    // Each round moves to the end of one frame. A frame shows at least one line however low the
    // box is, so location grows and the loop ends. An empty string counts as 0 pages.
    for (qsizetype location = 0; location < block.string.size(); ++pages)
        location = layout->frame(location, block.rect.height()).end;
    return pages;
}

// A written PDF read back with poppler's tools.
class DeckPDFWriterTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test writes into a folder that
    // doesn't exist.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString write(const std::optional<QByteArray> &pdf)
    {
        // EXPECT, because ASSERT can't be used in a function that returns a value. Without a PDF
        // an empty file is written and the test has already failed.
        EXPECT_TRUE(pdf);
        const QString path = folder.filePath(QStringLiteral("deck-%1.pdf").arg(++written));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf.value_or(QByteArray()));
        // The file is closed, and so flushed, on return, before a tool opens the path.
        return path;
    }

    // The "Key: value" lines pdfinfo prints.
    QString info(const QString &path, const QString &key)
    {
        const std::optional<test::DeckToolRun> run = test::runDeckTool(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(run && run->exitCode == 0) << (run ? run->output.toStdString() : std::string());
        // MultilineOption lets ^ and $ match at each line, so "Page size" finds its line anywhere
        // in the output and captures "960 x 540 pts". The key goes into the pattern as it is and
        // must hold no special characters.
        const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral(":\\s+(.*)$"),
            QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(run ? run->output : QByteArray())).captured(1).trimmed();
    }

    // A missing line gives an empty string, which toInt turns into 0.
    int pages(const QString &path) { return info(path, QStringLiteral("Pages")).toInt(); }

    QString pageText(const QString &path, int page)
    {
        const QString number = QString::number(page);
        // The same number for -f and -l limits the run to one page, and the final "-" sends the
        // text to standard output.
        const std::optional<test::DeckToolRun> run = test::runDeckTool(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")});
        EXPECT_TRUE(run && run->exitCode == 0);
        return QString::fromUtf8(run ? run->output : QByteArray());
    }

    // The page drawn at 72 dots an inch: one pixel a point, y down.
    QImage pageImage(const QString &path, int page)
    {
        const QString number = QString::number(page);
        // The number is new for each call, so a picture left by an earlier call can't be read by
        // mistake.
        const QString prefix = folder.filePath(QStringLiteral("page-%1").arg(++written));
        // With -singlefile the tool adds no page number to the prefix, so the name loaded below is
        // known.
        const std::optional<test::DeckToolRun> run = test::runDeckTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), number,
                QStringLiteral("-l"), number, QStringLiteral("-singlefile"), path, prefix});
        EXPECT_TRUE(run && run->exitCode == 0);
        return QImage(prefix + QStringLiteral(".png"));
    }

    QTemporaryDir folder;
    // Counts PDFs and page pictures together; each takes the next number for its name.
    int written = 0;
};

// Allows 3 steps a channel for rounding when the page is drawn.
bool deckPDFTestNear(const QColor &colour, int red, int green, int blue)
{
    return std::abs(colour.red() - red) <= 3 && std::abs(colour.green() - green) <= 3
        && std::abs(colour.blue() - blue) <= 3;
}

} // namespace

TEST_F(DeckPDFWriterTest, OnePagePerSlideOfTheDeckShapeWithTheTitle)
{
    // pdfinfo stands for the whole package, which brings pdftotext as well.
    QUORELL_SKIP_WITHOUT_DECK_TOOL("pdfinfo", "poppler-utils");
    const DeckImages images{{QStringLiteral("red"), DeckImage{deckPDFTestPNG(100, 50, Qt::red), 100, 50}}};
    const Deck deck{{
        Deck::Title{QStringLiteral("Quarterly review"), QStringLiteral("Sales & Ops")},
        Deck::Section{QStringLiteral("Part one"), QStringLiteral("")},
        Deck::TitleAndContent{QStringLiteral("Goals"), {QStringLiteral("Grow"), QStringLiteral("Keep\ncustomers")}},
        Deck::TwoColumns{QStringLiteral("Compare"), {QStringLiteral("Left side")}, {QStringLiteral("Right side")}},
        Deck::Image{QStringLiteral("red"), QStringLiteral("Chart"), QStringLiteral("Revenue")},
        Deck::Image{QStringLiteral("missing"), QStringLiteral("Lost picture"), QStringLiteral("Still here")},
    }};
    const QString path = write(DeckPDFWriter::pdf(deck, QStringLiteral("Q3 \u00AB plan \u00BB (draft)"), images));
    EXPECT_EQ(pages(path), 6) << "an empty subtitle adds no page";
    // Parentheses delimit strings inside a PDF and the guillemets lie outside ASCII, so the title
    // only comes back unchanged if it was encoded for both.
    EXPECT_EQ(info(path, QStringLiteral("Title")), QStringLiteral("Q3 \u00AB plan \u00BB (draft)"));
    EXPECT_EQ(info(path, QStringLiteral("Page size")), QStringLiteral("960 x 540 pts"));
    EXPECT_TRUE(pageText(path, 1).contains(u"Quarterly review"));
    EXPECT_TRUE(pageText(path, 1).contains(u"Sales & Ops"));
    const QString columns = pageText(path, 4);
    EXPECT_TRUE(columns.contains(u"Left side") && columns.contains(u"Right side")) << columns.toStdString();
    // A line break inside a bullet starts a line, not a bullet.
    EXPECT_EQ(pageText(path, 3).count(u'\u2022'), 2);
    const QString lost = pageText(path, 6);
    EXPECT_TRUE(lost.contains(u"Lost picture") && lost.contains(u"Still here")) << lost.toStdString();
}

TEST_F(DeckPDFWriterTest, PicturesFitTheirAreaOnTheSlide)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("pdftoppm", "poppler-utils");
    // The stated size is ten times that of the real PNG, but both have the 2:1 shape on which the
    // placing rests.
    const DeckImages images{{QStringLiteral("red"), DeckImage{deckPDFTestPNG(100, 50, Qt::red), 1000, 500}},
        {QStringLiteral("broken"), DeckImage{QByteArrayLiteral("not a png"), 10, 10}}};
    const QString path = write(
        DeckPDFWriter::pdf(Deck{{
                               Deck::Image{QStringLiteral("red"), std::nullopt, std::nullopt},
                               Deck::Image{QStringLiteral("red"), QStringLiteral("Chart"), QStringLiteral("Revenue")},
                               Deck::Image{QStringLiteral("broken"), QStringLiteral("Broken"), std::nullopt},
                           }},
            QStringLiteral("Pictures"), images));

    // Without title or caption the area is (60, 60, 840, 420), which a 2:1
    // picture fills: from 60 to 900 across and from 60 to 480 down.
    const QImage bare = pageImage(path, 1);
    ASSERT_EQ(bare.size(), QSize(960, 540));
    // The points lie 5 inside or 5 outside the edges, so that smoothing at the border doesn't
    // count.
    EXPECT_TRUE(deckPDFTestNear(bare.pixelColor(480, 270), 255, 0, 0));
    EXPECT_TRUE(deckPDFTestNear(bare.pixelColor(65, 65), 255, 0, 0));
    EXPECT_TRUE(deckPDFTestNear(bare.pixelColor(55, 270), 255, 255, 255));
    EXPECT_TRUE(deckPDFTestNear(bare.pixelColor(480, 485), 255, 255, 255));

    // With both the area is (60, 110, 840, 280): the picture is 560 × 280,
    // from 200 to 760 across and from 150 to 430 down.
    const QImage framed = pageImage(path, 2);
    // The area is measured from the bottom, so its top is 540 − (110 + 280) = 150 down. A height
    // of 280 gives a width of 560, which leaves 140 on each side, and 60 + 140 = 200.
    EXPECT_TRUE(deckPDFTestNear(framed.pixelColor(480, 290), 255, 0, 0));
    EXPECT_TRUE(deckPDFTestNear(framed.pixelColor(205, 155), 255, 0, 0));
    EXPECT_TRUE(deckPDFTestNear(framed.pixelColor(195, 290), 255, 255, 255));
    EXPECT_TRUE(deckPDFTestNear(framed.pixelColor(765, 290), 255, 255, 255));
    EXPECT_TRUE(deckPDFTestNear(framed.pixelColor(480, 145), 255, 255, 255));
    EXPECT_TRUE(deckPDFTestNear(framed.pixelColor(480, 435), 255, 255, 255));

    // Bytes that are no PNG leave the picture out and keep the title.
    const QImage broken = pageImage(path, 3);
    EXPECT_TRUE(deckPDFTestNear(broken.pixelColor(480, 270), 255, 255, 255));
    EXPECT_TRUE(pageText(path, 3).contains(u"Broken"));
}

TEST_F(DeckPDFWriterTest, TextThatDoesNotFitGoesOnOverFurtherPages)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("pdfinfo", "poppler-utils");
    const Deck::TitleAndContent content{QStringLiteral("Everything we heard"), deckPDFTestLongBullets(40)};
    const QList<DeckPDFTextBlock> blocks = deckPDFTextBlocks(content);
    // Block 0 is the title and block 1 the bullets, the text that overflows.
    const int bodyPages = deckPDFTestPagesOf(blocks.at(1));
    ASSERT_GE(bodyPages, 2);

    const QString path = write(DeckPDFWriter::pdf(Deck{{Deck::Title{QStringLiteral("Start"), std::nullopt}, content,
                                                      Deck::Title{QStringLiteral("End"), std::nullopt}}},
        QStringLiteral("Overflow"), {}));
    // With 3 body pages the content takes pages 2 to 4 and "End" is page 5: one page for each
    // title slide plus the body pages.
    EXPECT_EQ(pages(path), 2 + bodyPages);
    const QString first = pageText(path, 2);
    EXPECT_TRUE(first.contains(u"Everything we heard"));
    EXPECT_TRUE(first.contains(u"Bullet 1 is long"));
    // Later pages hold only the rest of the bullets: no title, no repeats,
    // and the last bullet on the last of them.
    const QString second = pageText(path, 3);
    EXPECT_FALSE(second.contains(u"Everything we heard"));
    EXPECT_FALSE(second.contains(u"Bullet 1 is long"));
    EXPECT_TRUE(second.contains(u"Bullet "));
    EXPECT_TRUE(pageText(path, 1 + bodyPages).contains(u"Bullet 40 is long"));
    EXPECT_TRUE(pageText(path, 2 + bodyPages).contains(u"End"));
}

TEST_F(DeckPDFWriterTest, AnUnbreakableWordRunsOnAndComesToAnEnd)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("pdfinfo", "poppler-utils");
    // Without a title the caption is the only text block, hence at(0) below. Its box is only 40
    // high and the word has no place to break, so it must be split between letters and go on for
    // pages.
    const Deck::Image slide{QStringLiteral("none"), std::nullopt, QString(20'000, u'M')};
    const int captionPages = deckPDFTestPagesOf(deckPDFTextBlocks(slide).at(0));
    ASSERT_GE(captionPages, 2);
    const QString path = write(DeckPDFWriter::pdf(Deck{{slide}}, QStringLiteral("Word"), {}));
    EXPECT_EQ(pages(path), captionPages);
}

TEST_F(DeckPDFWriterTest, EveryPageOfASectionHasItsBackground)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("pdftoppm", "poppler-utils");
    // Joined by spaces the bullets make one long paragraph, so the subtitle overflows rather than
    // the title.
    const Deck::Section section{QStringLiteral("Section"), deckPDFTestLongBullets(30).join(u' ')};
    const int subtitlePages = deckPDFTestPagesOf(deckPDFTextBlocks(section).at(1));
    ASSERT_GE(subtitlePages, 2);
    const QString path = write(DeckPDFWriter::pdf(Deck{{section}}, QStringLiteral("Sections"), {}));
    ASSERT_EQ(pages(path), subtitlePages);
    for (int page = 1; page <= subtitlePages; ++page) {
        const QImage image = pageImage(path, page);
        // Two opposite corners, clear of the text, show that the background covers the whole page
        // and is painted again for each further page.
        EXPECT_TRUE(deckPDFTestNear(image.pixelColor(5, 5), 245, 242, 235)) << page;
        EXPECT_TRUE(deckPDFTestNear(image.pixelColor(955, 535), 245, 242, 235)) << page;
    }
}

TEST_F(DeckPDFWriterTest, ABottomAnchoredTitleEndsOnTheBottomOfItsBox)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("pdftoppm", "poppler-utils");
    // The title box of a title slide spans 150 to 310 down the page.
    const QString path =
        write(DeckPDFWriter::pdf(Deck{{Deck::Title{QStringLiteral("Short"), std::nullopt},
                                     Deck::Title{QStringLiteral("A title long enough to need three "
                                                                "lines at fifty-four points in this box"),
                                         std::nullopt}}},
            QStringLiteral("Titles"), {}));
    // Page 1 has a title of one line; page 2 has one that needs three lines at full size and must
    // shrink to stay in the box.
    for (int page = 1; page <= 2; ++page) {
        const QImage image = pageImage(path, page).convertToFormat(QImage::Format_Grayscale8);
        // top and bottom start beyond the two ends, so the first dark pixel sets both. On a page
        // without ink they stay 540 and -1, which only the last check below rejects.
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_GE(top, 150) << page;
        EXPECT_LE(bottom, 310) << page;
        // The 20 points of slack leave room for the part of the last line below its letters.
        EXPECT_GE(bottom, 290) << page;
    }
}

TEST_F(DeckPDFWriterTest, ADeckWithoutSlidesIsOneBlankPage)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("pdftoppm", "poppler-utils");
    // A backslash is the escape character in PDF strings, so it has to be escaped itself to come
    // back as one.
    const QString path = write(DeckPDFWriter::pdf(Deck{}, QStringLiteral("Nothing (yet) \\ \u00E9"), {}));
    EXPECT_EQ(pages(path), 1);
    EXPECT_EQ(info(path, QStringLiteral("Title")), QStringLiteral("Nothing (yet) \\ \u00E9"));
    const QImage page = pageImage(path, 1);
    EXPECT_TRUE(deckPDFTestNear(page.pixelColor(480, 270), 255, 255, 255));
}
