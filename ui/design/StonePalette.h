#pragma once

#include <QtGui/QColor>
#include <QtCore/QStringView>

class QPalette;
class QWidget;

namespace quorell {

// The two appearances a colour resolves against.
enum class ColorScheme { light, dark };

// A colour with a light and a dark value; which one is drawn depends on the
// appearance of what it is drawn in.
struct DynamicColor
{
    QColor light;
    QColor dark;

    // Reads both hex strings as `colorFromHex` does; never fails.
    static DynamicColor fromHex(QStringView light, QStringView dark);

    QColor resolved(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }
    friend bool operator==(const DynamicColor &, const DynamicColor &) = default;
};

// "#RGB", "#RRGGBB" or "#AARRGGBB" with any non-alphanumeric characters
// around it; any other length is opaque black, and digits that stop early
// give the number read so far.
QColor colorFromHex(QStringView text);

// The stone palette: every view takes its colours from here.
enum class StoneColor {
    background,    // windows, pages, sheets; a toolbar button's hover fill
    selection,     // toolbars, the sidebar, sheet header bars; a selected item
    surface,       // panels, cards, list rows
    hover,         // a hovered row
    bubble,        // the message bubble
    border,        // borders of panels, buttons and fields
    hairline,      // hairline rules; a toolbar button's pressed fill
    text,          // primary text and icons
    textSecondary, // secondary text and icons
    textTertiary,  // captions, subtitles, empty states
    accent,        // links, check marks, send icons, button tints
    error,         // error and warning text
    buttonFill,    // the filled button
    buttonText,    // text on the filled button
    accentTint,    // the task actions menu
    neutralTint,   // the lead-agent menu and sidebar labels
};

// Built once, on first use, for the whole process.
const DynamicColor &stoneColor(StoneColor color);
QColor stoneColor(StoneColor color, ColorScheme scheme);
// Resolved against the appearance the widget's palette shows.
QColor stoneColor(StoneColor color, const QWidget &widget);

// Dark when the palette's window colour is dark.
ColorScheme colorSchemeOf(const QPalette &palette);

} // namespace quorell
