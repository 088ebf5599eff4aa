#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// Credits the one typeface the app ships, OpenDyslexic 3, with its home page
// and the full text of its licence, read from the app's resources.
class TypographyCreditsView final : public QWidget
{
    Q_OBJECT

public:
    // The licence is read once, now, from the resource folder.
    explicit TypographyCreditsView(const QString &resourceFolder, QWidget *parent = nullptr);

    // "OFL.txt" in the folder's "Fonts", else at its top, as UTF-8; empty
    // when neither can be read whole as UTF-8.
    static QString loadLicenseText(const QString &resourceFolder);
};

} // namespace quorell
