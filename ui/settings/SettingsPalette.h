#pragma once

#include <QtGui/QColor>

namespace quorell::settingspalette {

// The stone colours the settings window is drawn in (light appearance).
inline const QColor background{0xE8, 0xE2, 0xD6};
inline const QColor selection{0xDC, 0xD5, 0xC7};
inline const QColor border{0xC9, 0xBF, 0xAD};
inline const QColor text{0x29, 0x25, 0x1F};

} // namespace quorell::settingspalette
