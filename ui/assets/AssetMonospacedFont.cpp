/*
 * Gives the system's fixed-pitch font the app's base footnote size, set in pixels, and leaves its
 * family alone.
 */
#include "ui/assets/AssetMonospacedFont.h"

#include "ui/design/FontPixelSize.h"
#include "ui/design/TypographyVariant.h"

#include <QtGui/QFontDatabase>

namespace quorell {

QFont assetMonospacedFootnote()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFontPixelSize(font, baseSize(TextStyle::footnote));
    return font;
}

} // namespace quorell
