#include "ui/composer/PasteboardImages.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace quorell {
namespace {

QImage pasteboardSampleImage()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 90));
    return image;
}

QByteArray pasteboardEncoded(const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(pasteboardSampleImage().save(&buffer, format)) << format;
    return bytes;
}

// Decodes as the sample picture, which only a real re-encoding gives.
void expectSamplePng(const QByteArray &png)
{
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    const QImage decoded = QImage::fromData(png, "PNG");
    ASSERT_EQ(decoded.size(), QSize(6, 4));
    EXPECT_EQ(decoded.pixelColor(3, 2), QColor(200, 40, 90));
}

// Files a person copies in a file manager, in a private folder.
class PasteboardImagesTest : public ::testing::Test
{
protected:
    QUrl file(const QString &name, const QByteArray &content)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return QUrl::fromLocalFile(out.fileName());
    }

    static std::unique_ptr<QMimeData> pasteboard(const QList<QUrl> &urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    QTemporaryDir folder;
};

// No file is read here, on the main thread: the others go by URL too, for
// the upload to read and re-encode away from it.
TEST_F(PasteboardImagesTest, UploadableImageFilesGoAsTheyAreOtherImageFilesToBeReencoded)
{
    const QUrl png = file(QStringLiteral("shot.PNG"), pasteboardEncoded("PNG"));
    const QUrl jpeg = file(QStringLiteral("photo.jpeg"), pasteboardEncoded("JPEG"));
    const QUrl tiff = file(QStringLiteral("scan.tiff"), pasteboardEncoded("TIFF"));
    const QUrl text = file(QStringLiteral("notes.txt"), "just words");
    const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.png")));
    const QUrl broken = file(QStringLiteral("broken.tiff"), "II*\0 not really");
    const QUrl remote(QStringLiteral("https://example.com/a.png"));

    const auto images = imagesOnPasteboard(*pasteboard({text, png, remote, missing, tiff, broken, jpeg}));
    ASSERT_TRUE(images);
    EXPECT_EQ(images->files, (QList<QUrl>{png, jpeg}));
    EXPECT_EQ(images->imageFiles, (QList<QUrl>{tiff, broken}));
    EXPECT_TRUE(images->pngImages.isEmpty());

    // A file of the name of a picture whose content is a picture: its type
    // is read from a few bytes only.
    const QUrl unnamed = file(QStringLiteral("scan"), pasteboardEncoded("TIFF"));
    const auto byContent = imagesOnPasteboard(*pasteboard({unnamed}));
    ASSERT_TRUE(byContent);
    EXPECT_EQ(byContent->imageFiles, QList<QUrl>{unnamed});
}

TEST_F(PasteboardImagesTest, WithoutImageFilesTextWinsOverImageDataAndTiffBecomesPng)
{
    const QByteArray png = pasteboardEncoded("PNG");
    const QByteArray tiff = pasteboardEncoded("TIFF");
    const QUrl text = file(QStringLiteral("notes.txt"), "just words");

    // A screenshot: PNG data alone, handed on unchanged.
    auto screenshot = std::make_unique<QMimeData>();
    screenshot->setData(QStringLiteral("image/png"), png);
    EXPECT_EQ(imagesOnPasteboard(*screenshot), (PastedImages{.files = {}, .pngImages = {png}}));

    // PNG first, then TIFF re-encoded.
    auto both = std::make_unique<QMimeData>();
    both->setData(QStringLiteral("image/tiff"), tiff);
    both->setData(QStringLiteral("image/png"), png);
    EXPECT_EQ(imagesOnPasteboard(*both), (PastedImages{.files = {}, .pngImages = {png}}));
    auto tiffOnly = std::make_unique<QMimeData>();
    tiffOnly->setData(QStringLiteral("image/tiff"), tiff);
    const auto converted = imagesOnPasteboard(*tiffOnly);
    ASSERT_TRUE(converted);
    EXPECT_TRUE(converted->files.isEmpty());
    ASSERT_EQ(converted->pngImages.size(), 1);
    expectSamplePng(converted->pngImages[0]);

    // A copied text that carries a picture of itself pastes as text.
    auto textAndImage = std::make_unique<QMimeData>();
    textAndImage->setText(QStringLiteral("hello"));
    textAndImage->setData(QStringLiteral("image/png"), png);
    EXPECT_FALSE(imagesOnPasteboard(*textAndImage));

    // Files that are no images, with their names as text: the text.
    auto files = pasteboard({text});
    files->setText(text.toLocalFile());
    EXPECT_FALSE(imagesOnPasteboard(*files));
    // The same files with image data but no text: the data.
    auto filesAndImage = pasteboard({text});
    filesAndImage->setData(QStringLiteral("image/png"), png);
    EXPECT_EQ(imagesOnPasteboard(*filesAndImage), (PastedImages{.files = {}, .pngImages = {png}}));

    // Nothing usable.
    auto badTiff = std::make_unique<QMimeData>();
    badTiff->setData(QStringLiteral("image/tiff"), "not a tiff");
    EXPECT_FALSE(imagesOnPasteboard(*badTiff));
    EXPECT_FALSE(imagesOnPasteboard(QMimeData()));
}

TEST_F(PasteboardImagesTest, MayHoldImagesLooksOnlyAtTypesAndFileNames)
{
    auto tiff = std::make_unique<QMimeData>();
    tiff->setData(QStringLiteral("image/tiff"), "unread");
    EXPECT_TRUE(mayHoldImages(*tiff));
    EXPECT_TRUE(mayHoldImages(*pasteboard({QUrl::fromLocalFile(QStringLiteral("/nowhere/picture.webp"))})));
    EXPECT_FALSE(mayHoldImages(*pasteboard({QUrl::fromLocalFile(QStringLiteral("/nowhere/notes.txt"))})));
    EXPECT_FALSE(mayHoldImages(*pasteboard({QUrl(QStringLiteral("https://example.com/a.png"))})));
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("words"));
    EXPECT_FALSE(mayHoldImages(*text));
}

} // namespace
} // namespace quorell
