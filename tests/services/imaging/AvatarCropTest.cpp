#include "services/imaging/AvatarCrop.h"

#include "tests/support/EncodedImage.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Four quadrants: red, green over blue, yellow.
QImage avatarCropQuadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

bool avatarCropNear(const QColor &seen, const QColor &expected)
{
    return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.green() - expected.green()) < 40
        && std::abs(seen.blue() - expected.blue()) < 40;
}

TEST(AvatarCrop, TheCircleKeepsTheBarsClearAndFourFifthsOfTheShorterSide)
{
    EXPECT_DOUBLE_EQ(avatarCropDiameter(QSizeF(600, 650)), 480);
    EXPECT_DOUBLE_EQ(avatarCropDiameter(QSizeF(1000, 500)), 378);
    EXPECT_LT(avatarCropDiameter(QSizeF(100, 100)), 0);
}

TEST(AvatarCrop, TheSquareUnderTheCircleStaysInsideThePhoto)
{
    struct Case
    {
        const char *name;
        QSize image;
        AvatarCropFrame frame;
        QRect expected;
    };
    const QSizeF area(600, 650);
    const Case cases[] = {
        {"untouched square", {1000, 1000}, {area, 480, 1, {}}, QRect(130, 130, 740, 740)},
        {"zoomed in twice", {1000, 1000}, {area, 480, 2, {}}, QRect(315, 315, 370, 370)},
        {"dragged far right shows the left edge", {1000, 1000}, {area, 480, 1, {10000, 0}}, QRect(0, 130, 739, 740)},
        {"dragged far up shows the bottom edge", {1000, 1000}, {area, 480, 1, {0, -10000}}, QRect(130, 261, 740, 739)},
        {"wide", {2000, 500}, {area, 480, 1, {}}, QRect(815, 65, 371, 370)},
        {"tall", {500, 2000}, {area, 480, 1, {}}, QRect(50, 800, 400, 400)},
    };
    for (const Case &c : cases) {
        const std::optional<QRect> cut = computeCrop(c.image, c.frame);
        ASSERT_TRUE(cut) << c.name;
        EXPECT_LE(std::abs(cut->x() - c.expected.x()), 1) << c.name << " x " << cut->x();
        EXPECT_LE(std::abs(cut->y() - c.expected.y()), 1) << c.name << " y " << cut->y();
        EXPECT_LE(std::abs(cut->width() - c.expected.width()), 2) << c.name << " width " << cut->width();
        EXPECT_LE(std::abs(cut->height() - c.expected.height()), 2) << c.name << " height " << cut->height();
        EXPECT_TRUE(QRect(QPoint(0, 0), c.image).contains(*cut)) << c.name;
    }
    EXPECT_FALSE(computeCrop({1000, 1000}, {QSizeF(0, 650), 480, 1, {}})) << "no area yet";
    EXPECT_FALSE(computeCrop({}, {area, 480, 1, {}})) << "no image";
    EXPECT_FALSE(computeCrop({1000, 1000}, {QSizeF(100, 100), avatarCropDiameter(QSizeF(100, 100)), 1, {}}));
}

TEST(AvatarCrop, TheCutIsA400PixelJpegOfWhatTheCircleShows)
{
    const QImage photo = avatarCropQuadrants({1000, 1000});
    const std::optional<QByteArray> jpeg = croppedAvatarJPEG(photo, {QSizeF(600, 650), 480, 1, {}});
    ASSERT_TRUE(jpeg);
    QBuffer buffer;
    buffer.setData(*jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage result = reader.read();
    ASSERT_EQ(result.size(), QSize(400, 400));
    EXPECT_TRUE(avatarCropNear(result.pixelColor(20, 20), Qt::red));
    EXPECT_TRUE(avatarCropNear(result.pixelColor(380, 20), Qt::green));
    EXPECT_TRUE(avatarCropNear(result.pixelColor(20, 380), Qt::blue));
    EXPECT_TRUE(avatarCropNear(result.pixelColor(380, 380), Qt::yellow));

    QImage clear(200, 200, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const std::optional<QByteArray> flattened = croppedAvatarJPEG(clear, {QSizeF(600, 650), 480, 1, {}});
    ASSERT_TRUE(flattened);
    EXPECT_TRUE(avatarCropNear(QImage::fromData(*flattened).pixelColor(200, 200), Qt::white)) << "no black hole";
    EXPECT_FALSE(croppedAvatarJPEG(QImage(), {QSizeF(600, 650), 480, 1, {}}));
}

TEST(AvatarCrop, APickedPhotoIsReadUprightAndJunkIsNoImage)
{
    QImage sideways(200, 100, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    QPainter(&sideways).fillRect(0, 0, 100, 100, Qt::red);
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(sideways));

    const QImage upright = decodePhotoToCrop(stored);
    ASSERT_EQ(upright.size(), QSize(100, 200)) << "the stored orientation is applied";
    EXPECT_TRUE(avatarCropNear(upright.pixelColor(50, 20), Qt::red));
    EXPECT_TRUE(avatarCropNear(upright.pixelColor(50, 180), Qt::blue));

    EXPECT_TRUE(decodePhotoToCrop(QByteArray("not an image at all")).isNull());
    EXPECT_TRUE(decodePhotoToCrop(QByteArray()).isNull());
}

} // namespace
} // namespace quorell
