#pragma once

#include <QtCore/QString>

namespace quorell {

// The extension a downloaded asset file's copy is named with, from names the
// backend or an agent chose: the last extension of the file name's last
// component when it is 1 to 10 ASCII letters and digits; else the preferred
// extension of the MIME type when that is such a word; else none (empty).
// Nothing else of the names reaches the path.
QString downloadCopySuffix(const QString &fileName, const QString &mimeType);

} // namespace quorell
