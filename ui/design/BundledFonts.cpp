/*
 * Looks for two font files under a resource folder and hands each one found to a registering
 * function. The process-wide registration object lets this happen once, however often it is asked.
 */
#include "ui/design/BundledFonts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QFontDatabase>

namespace quorell {

QStringList bundledFontFiles(const QString &resourceFolder)
{
    QStringList files;
    if (resourceFolder.isEmpty())
        return files;
    const QDir folder(resourceFolder);
    for (const QLatin1StringView name :
        {QLatin1StringView("OpenDyslexic3-Regular.ttf"), QLatin1StringView("OpenDyslexic3-Bold.ttf")}) {
        // The Fonts subfolder is tried first, then the folder itself; the first hit ends the
        // search, so no name is listed twice, and one found in neither is left out.
        for (const QString &path : {folder.filePath(QLatin1String("Fonts/") + name), folder.filePath(name)}) {
            if (QFileInfo(path).isFile()) {
                files.append(path);
                break;
            }
        }
    }
    return files;
}

BundledFontRegistration::BundledFontRegistration(Register registerFile)
    : m_register(std::move(registerFile))
{
}

void BundledFontRegistration::run(const QString &resourceFolder)
{
    if (m_done)
        return;
    // Set before the search, so the first call counts even if it finds no file.
    m_done = true;
    for (const QString &file : bundledFontFiles(resourceFolder))
        m_register(file);
}

void registerBundledFonts(const QString &resourceFolder)
{
    // A file that does not register leaves its faces unavailable; nobody is told.
    static BundledFontRegistration registration([](const QString &file) { QFontDatabase::addApplicationFont(file); });
    registration.run(resourceFolder);
}

} // namespace quorell
