/*
 * Tints text formats with a stone colour that survives a change of appearance: the colour travels
 * in the format as a property, from which the foreground can be resolved again for another scheme.
 */
#include "ui/markdown/InlineAttributedTextColors.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtGui/QTextCharFormat>

namespace quorell {

void setStoneForeground(QTextCharFormat &format, StoneColor color)
{
    format.setProperty(stoneForegroundProperty, static_cast<int>(color));
    format.setForeground(stoneColor(color, colorSchemeOf(QGuiApplication::palette())));
}

QTextCharFormat stoneForegroundFormat(StoneColor color)
{
    QTextCharFormat format;
    setStoneForeground(format, color);
    return format;
}

std::optional<StoneColor> stoneForeground(const QTextFormat &format)
{
    // intProperty gives 0 for a missing property, so absence has to be told apart first.
    if (!format.hasProperty(stoneForegroundProperty))
        return std::nullopt;
    return static_cast<StoneColor>(format.intProperty(stoneForegroundProperty));
}

QList<QTextLayout::FormatRange> withStoneColors(QList<QTextLayout::FormatRange> formats, ColorScheme scheme)
{
    for (QTextLayout::FormatRange &range : formats) {
        // Formats without the property keep whatever foreground they have, or none.
        if (const auto color = stoneForeground(range.format))
            range.format.setForeground(stoneColor(*color, scheme));
    }
    return formats;
}

} // namespace quorell
