#pragma once

#include <QtCore/QString>

namespace quorell {

// The MIME type a file is uploaded with, by its extension (no leading dot,
// any letter case); "application/octet-stream" for one not listed, the empty
// one included.
QString mimeTypeForFileExtension(const QString &extension);

} // namespace quorell
