/*
 * Gathers the theme, grab and palette headers for the design tests and adds a colour blending
 * helper.
 */
#pragma once

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QColor>

#include <cmath>

namespace quorell::test {

// fill drawn at opacity over what lies behind.
inline QColor blended(const QColor &fill, const QColor &behind, qreal opacity)
{
    // Rounds to the nearest step: 255 over 0 at 0.5 gives 128.
    const auto mix = [&](int front, int back) { return int(std::lround(front * opacity + back * (1 - opacity))); };
    return QColor(mix(fill.red(), behind.red()), mix(fill.green(), behind.green()), mix(fill.blue(), behind.blue()));
}

} // namespace quorell::test
