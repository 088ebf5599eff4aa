#pragma once

#include "ui/design/TypographyVariant.h"

#include <QtGui/QFont>

class QWidget;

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

// The typography a widget's text is set in: that of the nearest
// TypographyKeyedHost among the widget and the widgets it sits in (a sheet
// or a popup sits in the widget it opened from). Each root holds its
// windows' content in hosts over its own TypographyManager, so two roots set
// their text each in its own typography. Outside any host: the host the
// widget's window holds as its direct child (a sheet opened on the window,
// the window's chrome); else, and for no widget, `system`: no typography
// is held for the whole process.
TypographySelection typographyOf(const QWidget *widget);

// The font of a style and weight in the typography `context` is set in: a
// widget asks with itself, or, while it is being built, with its parent.
QFont appFont(const QWidget *context, TextStyle style, FontWeight weight);

// The tokens most text is set in.
inline QFont appLargeTitleBold(const QWidget *context)
{
    return appFont(context, TextStyle::largeTitle, FontWeight::bold);
}
inline QFont appTitle2Bold(const QWidget *context)
{
    return appFont(context, TextStyle::title2, FontWeight::bold);
}
inline QFont appTitle2Medium(const QWidget *context)
{
    return appFont(context, TextStyle::title2, FontWeight::medium);
}
inline QFont appTitle2Semibold(const QWidget *context)
{
    return appFont(context, TextStyle::title2, FontWeight::semibold);
}
inline QFont appTitle3(const QWidget *context)
{
    return appFont(context, TextStyle::title3, FontWeight::regular);
}
inline QFont appHeadline(const QWidget *context)
{
    return appFont(context, TextStyle::headline, FontWeight::semibold);
}
inline QFont appSubheadlineMedium(const QWidget *context)
{
    return appFont(context, TextStyle::subheadline, FontWeight::medium);
}
inline QFont appSubheadline(const QWidget *context)
{
    return appFont(context, TextStyle::subheadline, FontWeight::regular);
}
inline QFont appBody(const QWidget *context)
{
    return appFont(context, TextStyle::body, FontWeight::regular);
}
inline QFont appBodyMedium(const QWidget *context)
{
    return appFont(context, TextStyle::body, FontWeight::medium);
}
inline QFont appCallout(const QWidget *context)
{
    return appFont(context, TextStyle::callout, FontWeight::regular);
}
inline QFont appFootnote(const QWidget *context)
{
    return appFont(context, TextStyle::footnote, FontWeight::regular);
}
inline QFont appCaption(const QWidget *context)
{
    return appFont(context, TextStyle::caption, FontWeight::regular);
}
// Level 1 a large title, 2 a title, any other a second-level title; bold.
QFont appHeading(const QWidget *context, int level);

} // namespace quorell
