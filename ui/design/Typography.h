#pragma once

#include <QtGui/QFont>

namespace quorell {

// The text styles fonts are relative to; a face scales with its style.
enum class TextStyle { largeTitle, title, title2, title3, headline, subheadline, body, callout, footnote, caption, caption2 };

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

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
