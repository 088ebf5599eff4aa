#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <optional>

class QMimeData;

namespace quorell {

// Images found in pasted or dropped data: image files the upload takes as
// they are, by URL, and every other image as PNG data.
struct PastedImages
{
    QList<QUrl> files;
    QList<QByteArray> pngImages;

    friend bool operator==(const PastedImages &, const PastedImages &) = default;
};

// The images in the data, or none. Local image files come first: files of
// an uploadable image type by URL, other image files read and re-encoded as
// PNG. Without any, a plain text wins over image data (a copied text
// often carries a picture of itself); otherwise PNG data as it is, else TIFF
// data re-encoded. What can't be read is skipped without a word.
std::optional<PastedImages> imagesOnPasteboard(const QMimeData &pasteboard);

// Cheap enough for every drag move: the data carries PNG or TIFF data or a
// local file named as an image.
bool mayHoldImages(const QMimeData &pasteboard);

// The image re-encoded as PNG; none when it can't be decoded or encoded.
std::optional<QByteArray> pngFromImageData(const QByteArray &data);

} // namespace quorell
