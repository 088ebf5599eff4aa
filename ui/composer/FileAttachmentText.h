#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <optional>

namespace quorell {

struct FileAttachmentDetail;

// Whether a MIME type is present and starts with "image/", exactly as
// written: "IMAGE/PNG" is not an image here.
bool hasImageMimeType(const std::optional<QString> &mimeType);

// A file size as the system shows file sizes: decimal units (1 KB is 1000
// bytes), whole kilobytes, one decimal for megabytes, two from gigabytes on,
// trailing zeros dropped ("1.2 MB", "1 KB", "999 bytes", "Zero KB").
QString fileSizeText(qint64 bytes);

// The card's detail line, each item only when its data is there: the size,
// the pixel size ("1920×1080", only with both sides) and the MIME type.
QStringList fileAttachmentDetailItems(const FileAttachmentDetail &attachment);

// "photo" for an image MIME type, "doc" for anything else, none included.
QString fileAttachmentSymbolName(const FileAttachmentDetail &attachment);

} // namespace quorell
