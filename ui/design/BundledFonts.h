#pragma once

#include <QtCore/QStringList>

#include <functional>

namespace quorell {

// The app's own font files ("OpenDyslexic3-Regular" then "-Bold", .ttf) in
// the resource folder: each from its "Fonts" subfolder, else from the top;
// a file found in neither is left out.
QStringList bundledFontFiles(const QString &resourceFolder);

// Registers the bundled fonts once, with the given registration of one file
// (whose failure is its own to drop); later runs do nothing.
class BundledFontRegistration
{
public:
    using Register = std::function<void(const QString &filePath)>;

    explicit BundledFontRegistration(Register registerFile);
    void run(const QString &resourceFolder);

private:
    Register m_register;
    bool m_done = false;
};

// Once per process, for the process's font database: fonts are
// process-wide, so their registration is too.
void registerBundledFonts(const QString &resourceFolder);

} // namespace quorell
