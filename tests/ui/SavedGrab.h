#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace quorell::test {

// Saves an image for a person to look at: in QUORELL_GRAB_DIR when set, else
// in grabs/ of the build folder. True when the file was written.
inline bool saveGrab(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariableIsSet("QUORELL_GRAB_DIR")
        ? qEnvironmentVariable("QUORELL_GRAB_DIR")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs");
    const QDir grabs(folder);
    return grabs.mkpath(QStringLiteral(".")) && image.save(grabs.filePath(name + QStringLiteral(".png")));
}

} // namespace quorell::test
