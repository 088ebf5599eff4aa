#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace quorell {

// Whether the path's last component may be a symbolic link.
enum class FinalLink { followed, refused };

// The whole content of a regular file of at most maxBytes, for files whose
// size is not ours to choose (a file a person picked, a cached picture). A
// folder, a FIFO or a device (never waited on), a refused link, a file
// larger than maxBytes, also one that grows past it while read, and every
// failure to read throw ProtectedFileError (readFailed), which names the file
// by its name only. Safe on any thread.
QByteArray readBoundedFile(const QString &path, qint64 maxBytes, FinalLink link);

} // namespace quorell
