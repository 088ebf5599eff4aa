#pragma once

#include "ui/design/TypographyVariant.h"

#include <QtGui/QFont>

namespace quorell {

// The typography the person chose, as the fonts below read it.
struct TypographySelection
{
    TypographyVariant variant = TypographyVariant::system;
    std::optional<QString> customFontFamily;

    // The variant's raw value, "|" and the custom family (nothing when none):
    // content keyed by it is rebuilt on any change of typography.
    QString key() const;
    friend bool operator==(const TypographySelection &, const TypographySelection &) = default;
};

// The selection the fonts below read, process-wide like QApplication::font:
// the root installs its TypographyManager's (AppTypographyInstallation) before
// anything reads a font. Main thread only; `system` until then.
const TypographySelection &appTypography();
void setAppTypography(const TypographySelection &selection);

// The font of a style and weight in the typography the person chose.
QFont appFont(TextStyle style, FontWeight weight);

// The tokens most text is set in.
inline QFont appLargeTitleBold() { return appFont(TextStyle::largeTitle, FontWeight::bold); }
inline QFont appTitle2Bold() { return appFont(TextStyle::title2, FontWeight::bold); }
inline QFont appTitle2Medium() { return appFont(TextStyle::title2, FontWeight::medium); }
inline QFont appTitle2Semibold() { return appFont(TextStyle::title2, FontWeight::semibold); }
inline QFont appTitle3() { return appFont(TextStyle::title3, FontWeight::regular); }
inline QFont appHeadline() { return appFont(TextStyle::headline, FontWeight::semibold); }
inline QFont appSubheadlineMedium() { return appFont(TextStyle::subheadline, FontWeight::medium); }
inline QFont appSubheadline() { return appFont(TextStyle::subheadline, FontWeight::regular); }
inline QFont appBody() { return appFont(TextStyle::body, FontWeight::regular); }
inline QFont appBodyMedium() { return appFont(TextStyle::body, FontWeight::medium); }
inline QFont appCallout() { return appFont(TextStyle::callout, FontWeight::regular); }
inline QFont appFootnote() { return appFont(TextStyle::footnote, FontWeight::regular); }
inline QFont appCaption() { return appFont(TextStyle::caption, FontWeight::regular); }
// Level 1 a large title, 2 a title, any other a second-level title; bold.
QFont appHeading(int level);

} // namespace quorell
