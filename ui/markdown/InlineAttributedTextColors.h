#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QList>
#include <QtGui/QTextFormat>
#include <QtGui/QTextLayout>

#include <optional>

namespace quorell {

// A styled-text format that tints its text with a stone colour keeps that
// colour by name under this property, beside a foreground already resolved
// for the application's palette, so that the view showing the text resolves
// it again for the appearance it shows (and again after each change).
inline constexpr int stoneForegroundProperty = QTextFormat::UserProperty + 0x2201;

void setStoneForeground(QTextCharFormat &format, StoneColor color);
// A format that sets only the stone foreground.
QTextCharFormat stoneForegroundFormat(StoneColor color);
std::optional<StoneColor> stoneForeground(const QTextFormat &format);

// formats with every stone colour resolved for scheme.
QList<QTextLayout::FormatRange> withStoneColors(QList<QTextLayout::FormatRange> formats, ColorScheme scheme);

} // namespace quorell
