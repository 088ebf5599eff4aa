/*
 * Looks for images in pasted or dropped data, once in full and once as a quick test for drags. The
 * full search sorts files by how the upload can take them and turns to raw image data only when no
 * file fits. The quick test is looser and may say yes where the search finds nothing, as with PNG
 * data beside plain text.
 */
#include "ui/composer/PasteboardImages.h"

#include "services/imaging/BoundedImageDecoding.h"
#include "services/upload/MimeTypes.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QMimeDatabase>
#include <QtCore/QMimeType>

#include <algorithm>

namespace quorell {
namespace {

const QString &pasteboardPngType()
{
    static const QString type = QStringLiteral("image/png");
    return type;
}

const QString &pasteboardTiffType()
{
    static const QString type = QStringLiteral("image/tiff");
    return type;
}

bool pasteboardIsImageType(const QMimeType &type)
{
    // Ancestors count too, so a type named outside image/ passes if it derives from an image type.
    const auto isImage = [](const QString &name) { return name.startsWith(QLatin1StringView("image/")); };
    return type.isValid() && (isImage(type.name()) || std::ranges::any_of(type.allAncestors(), isImage));
}

QList<QUrl> pasteboardFileUrls(const QMimeData &pasteboard)
{
    QList<QUrl> files;
    for (const QUrl &url : pasteboard.urls()) {
        // Web links are dropped; only local files can be inspected here.
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

} // namespace

std::optional<PastedImages> imagesOnPasteboard(const QMimeData &pasteboard)
{
    const QMimeDatabase types;
    PastedImages images;
    for (const QUrl &url : pasteboardFileUrls(pasteboard)) {
        const QFileInfo file(url.toLocalFile());
        // An existing file's type, by its name and, where that says
        // nothing, its content.
        if (!file.isFile() || !pasteboardIsImageType(types.mimeTypeForFile(file)))
            continue;
        // Now the suffix alone decides, by the upload's own table. A file recognised by its
        // content but with a suffix unknown to that table goes to imageFiles.
        if (mimeTypeForFileExtension(file.suffix()).startsWith(QLatin1StringView("image/")))
            images.files.append(url);
        else
            images.imageFiles.append(url);
    }
    // One usable file is enough to leave any text and raw image data aside.
    if (!images.files.isEmpty() || !images.imageFiles.isEmpty())
        return images;
    if (pasteboard.hasFormat(QStringLiteral("text/plain")))
        return std::nullopt;
    if (pasteboard.hasFormat(pasteboardPngType()))
        return PastedImages{.files = {}, .pngImages = {pasteboard.data(pasteboardPngType())}};
    if (pasteboard.hasFormat(pasteboardTiffType())) {
        // TIFF data that can't be decoded falls through to no images.
        if (auto png = pngFromImageData(pasteboard.data(pasteboardTiffType())))
            return PastedImages{.files = {}, .pngImages = {*std::move(png)}};
    }
    return std::nullopt;
}

bool mayHoldImages(const QMimeData &pasteboard)
{
    if (pasteboard.hasFormat(pasteboardPngType()) || pasteboard.hasFormat(pasteboardTiffType()))
        return true;
    const QMimeDatabase types;
    return std::ranges::any_of(pasteboardFileUrls(pasteboard), [&types](const QUrl &url) {
        // Matching by extension never opens the file, so a slow disk can't stall a drag; a
        // misnamed file may pass.
        return pasteboardIsImageType(types.mimeTypeForFile(url.toLocalFile(), QMimeDatabase::MatchExtension));
    });
}

} // namespace quorell
