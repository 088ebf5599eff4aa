#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

#include <optional>

namespace quorell {

class FileAccessManager;

// The app's own reads of the user's files (cloud credentials, gateway
// configuration) go through the user's grants: a file that no grant holds
// is treated as absent.
namespace fileaccess {

inline constexpr qint64 maximumGrantedFileBytes = 1'048'576;

// The text of a regular file that one of the grants holds, read whole as
// UTF-8 (a leading byte-order mark dropped). The place checked is the place
// read: the file is opened by its real path without following a link, and
// without blocking on a pipe. Nothing when no grant holds it, it is no
// regular file, cannot be read, is larger than maximumBytes or is not
// well-formed UTF-8. Main thread, like the grants.
std::optional<QString> readGrantedText(const FileAccessManager &files, const QString &path,
    qint64 maximumBytes = maximumGrantedFileBytes);
// The same read as bytes, with the grant asked of isGranted (of the file's
// real path).
std::optional<QByteArray> readGrantedBytes(const std::function<bool(const QString &realPath)> &isGranted,
    const QString &path, qint64 maximumBytes = maximumGrantedFileBytes);

} // namespace fileaccess
} // namespace quorell
