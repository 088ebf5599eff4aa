#pragma once

#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/stat.h>

namespace quorell::test {

// The permission bits of the path itself (a link is not followed); -1 when
// there is nothing.
inline int fileMode(const QString &path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

inline bool isSymLink(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace quorell::test
