#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

class QUrl;
class QUuid;

namespace quorell {

// A chosen, pasted or dropped file goes up under the last component of its
// path ...
QString uploadFileName(const QUrl &fileUrl);
// ... with the MIME type of that name's extension (after its last dot, none
// for a name that starts with its only dot): "application/octet-stream" for
// one the table does not list.
QString uploadMimeType(const QUrl &fileUrl);

// A pasted or dropped picture, handed up as PNG: "image-" + the id in upper
// case + ".png".
QString pastedImageFileName(const QUuid &id);

// What a picked photo's bytes are, read from the bytes themselves: an image
// type with its preferred extension and MIME type. Photos go up in their
// own encoding (a HEIC stays HEIC).
struct PhotoType
{
    QString fileExtension;
    QString mimeType;

    friend bool operator==(const PhotoType &, const PhotoType &) = default;
};
// None for data that is no recognizable image, or whose type has no
// preferred extension.
std::optional<PhotoType> photoTypeOf(const QByteArray &data);
// "photo-" + the id in upper case + "." + the extension.
QString photoFileName(const QUuid &id, const QString &fileExtension);

} // namespace quorell
