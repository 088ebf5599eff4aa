/*
 * Checks that preparedDeckImage turns encoded pictures into upright PNGs with their size, and
 * other bytes into nothing. The pictures are painted in code with a red and a blue half, so that
 * one pixel tells which way up the result is. The colour checks are loose because JPEG shifts
 * colours a little.
 */
#include "services/decks/DeckImagePreparation.h"

#include "tests/support/EncodedImage.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// A wide picture, red on its left half and blue on its right.
QImage deckImageHalves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, x < width / 2 ? QColor(Qt::red) : QColor(Qt::blue));
    }
    return image;
}

// jpeg with an EXIF block saying "turn 90 degrees clockwise to show".
QByteArray deckImageWithRightTurnFlag(const QByteArray &jpeg)
{
    // The APP1 length counts itself but not the marker: 2 + 6 + 8 + 2 + 12 + 4 = 34, or 0x22.
    const QByteArray exif = QByteArray::fromHex("ffe10022"                 // APP1, 34 bytes
                                                "457869660000"             // "Exif\0\0"
                                                "4d4d002a00000008"         // big-endian TIFF, IFD at 8
                                                "0001"                     // one entry
                                                "011200030000000100060000" // orientation = 6
                                                "00000000");               // no next IFD
    // A JPEG starts with a two-byte marker; the EXIF block goes straight after it.
    return jpeg.left(2) + exif + jpeg.mid(2);
}

bool deckImageIsRed(const QColor &colour)
{
    return colour.red() > 200 && colour.blue() < 60;
}

bool deckImageIsBlue(const QColor &colour)
{
    return colour.blue() > 200 && colour.red() < 60;
}

} // namespace

TEST(DeckImagePreparation, AnyImageBecomesPNGAtFullSize)
{
    for (const char *format : {"PNG", "JPEG", "BMP"}) {
        const std::optional<DeckImage> prepared =
            preparedDeckImage(test::encodedImage(deckImageHalves(640, 360), format, 95));
        ASSERT_TRUE(prepared) << format;
        EXPECT_EQ(prepared->width, 640) << format;
        EXPECT_EQ(prepared->height, 360) << format;
        EXPECT_TRUE(prepared->png.startsWith("\x89PNG\r\n\x1a\n")) << format;
        // Decoding again checks the reported size against the picture itself.
        const QImage decoded = QImage::fromData(prepared->png, "PNG");
        EXPECT_EQ(decoded.size(), QSize(640, 360)) << format;
        EXPECT_TRUE(deckImageIsRed(decoded.pixelColor(10, 10))) << format;
    }
}

TEST(DeckImagePreparation, AQuarterTurnFlagGivesAnUprightPictureWithItsSidesSwapped)
{
    const QByteArray jpeg = deckImageWithRightTurnFlag(test::encodedImage(deckImageHalves(64, 32), "JPEG", 95));
    const std::optional<DeckImage> prepared = preparedDeckImage(jpeg);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->width, 32);
    EXPECT_EQ(prepared->height, 64);
    // The stored left half (red) is the top once turned clockwise.
    const QImage upright = QImage::fromData(prepared->png, "PNG");
    // Asserted first, so that the pixels read below lie inside the picture.
    ASSERT_EQ(upright.size(), QSize(32, 64));
    // Row 8 is in the upper half of 64 and row 56 in the lower; a turn the other way would swap
    // the colours.
    EXPECT_TRUE(deckImageIsRed(upright.pixelColor(16, 8)));
    EXPECT_TRUE(deckImageIsBlue(upright.pixelColor(16, 56)));
}

TEST(DeckImagePreparation, BytesThatAreNoImageGiveNothing)
{
    // The first 40 bytes hold the PNG signature and header but no complete picture data, so a look
    // at the signature alone would accept them.
    const QByteArray png = test::encodedImage(deckImageHalves(20, 20), "PNG", 95);
    for (const QByteArray &bytes :
        {QByteArray(), QByteArrayLiteral("not an image"), png.left(40), QByteArrayLiteral("%PDF-1.4\n")}) {
        EXPECT_FALSE(preparedDeckImage(bytes)) << bytes.left(16).toHex().toStdString();
    }
}
