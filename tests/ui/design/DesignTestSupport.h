#pragma once

#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace quorell::test {

// A plain host in a known window colour: what a clear fill lets through, and
// the appearance the stone colours resolve against.
inline void paintHostBackground(QWidget &host, ColorScheme scheme)
{
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, scheme == ColorScheme::dark ? QColor(0x202020) : QColor(0xFFFFFF));
    palette.setColor(QPalette::WindowText, scheme == ColorScheme::dark ? QColor(0xEEEEEE) : QColor(0x111111));
    host.setPalette(palette);
    host.setAutoFillBackground(true);
}

inline QColor hostBackground(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(0x202020) : QColor(0xFFFFFF);
}

// fill drawn at opacity over what lies behind.
inline QColor blended(const QColor &fill, const QColor &behind, qreal opacity)
{
    const auto mix = [&](int front, int back) { return int(std::lround(front * opacity + back * (1 - opacity))); };
    return QColor(mix(fill.red(), behind.red()), mix(fill.green(), behind.green()), mix(fill.blue(), behind.blue()));
}


} // namespace quorell::test
