#pragma once

#include <QtCore/QString>

namespace quorell {

// A file name from another machine made safe as one path component here:
// only what follows the last "/" or "\", without control and format
// characters, trimmed; "Asset" for nothing usable. A name longer than a
// file system takes (255 bytes of UTF-8) is cut on a character boundary,
// keeping its extension. Pure; any thread.
QString sanitizedAssetFileName(const QString &fileName);

} // namespace quorell
