#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <optional>

class QMimeData;

namespace quorell {

// Images found in pasted or dropped data: image files the upload takes as
// they are, by URL; other image files by URL too, which the upload reads and
// re-encodes as PNG away from the main thread; and image data as PNG.
struct PastedImages
{
    QList<QUrl> files;
    QList<QByteArray> pngImages;
    QList<QUrl> imageFiles{};

    friend bool operator==(const PastedImages &, const PastedImages &) = default;
};

// The images in the data, or none. Local image files come first: files of
// an uploadable image type in files, other image files (by their name's
// type, or their content's where the name says nothing) in imageFiles; no
// file is read here. Without any, a plain text wins over image data (a
// copied text often carries a picture of itself); otherwise PNG data as it
// is, else TIFF data re-encoded within the decoding bounds
// (services/imaging). What can't be used is skipped without a word.
std::optional<PastedImages> imagesOnPasteboard(const QMimeData &pasteboard);

// Cheap enough for every drag move: the data carries PNG or TIFF data or a
// local file named as an image.
bool mayHoldImages(const QMimeData &pasteboard);

} // namespace quorell
