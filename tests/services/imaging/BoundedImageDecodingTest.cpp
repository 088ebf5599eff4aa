// Pictures from outside re-encoded as PNG within the decoding bounds.

#include "services/imaging/BoundedImageDecoding.h"

#include "tests/support/EncodedImage.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QImage boundedDecodingSample()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

} // namespace

TEST(BoundedImageDecoding, PngFromImageDataDecodesWithinTheBoundsAndReencodes)
{
    const std::optional<QByteArray> fromTiff = pngFromImageData(test::encodedImage(boundedDecodingSample(), "TIFF"));
    ASSERT_TRUE(fromTiff);
    EXPECT_TRUE(fromTiff->startsWith("\x89PNG"));
    const QImage decoded = QImage::fromData(*fromTiff, "PNG");
    EXPECT_EQ(decoded.size(), QSize(40, 20));
    EXPECT_EQ(decoded.pixelColor(20, 10), QColor(Qt::darkGreen));
    EXPECT_TRUE(pngFromImageData(test::encodedImage(boundedDecodingSample(), "BMP")));

    EXPECT_FALSE(pngFromImageData(QByteArray()));
    EXPECT_FALSE(pngFromImageData("plain text, no picture"));
    // More pixels than the decoder takes, in a few bytes: refused unread.
    QImage huge(8000, 4001, QImage::Format_Mono);
    huge.fill(0);
    EXPECT_FALSE(pngFromImageData(test::encodedImage(huge, "PNG")));
    EXPECT_FALSE(pngFromImageData(QByteArray(kMaxEncodedImageBytes + 1, 'x')));
}
