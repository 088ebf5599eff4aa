#pragma once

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

// The widget's image at one device pixel per logical one, saved for a person
// to look at under the build folder's grabs/.
inline QImage grabAndSave(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString folder = qEnvironmentVariableIsSet("QUORELL_GRAB_DIR")
        ? qEnvironmentVariable("QUORELL_GRAB_DIR")
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("grabs"));
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    return image;
}

// fill drawn at opacity over what lies behind.
inline QColor blended(const QColor &fill, const QColor &behind, qreal opacity)
{
    const auto mix = [&](int front, int back) { return int(std::lround(front * opacity + back * (1 - opacity))); };
    return QColor(mix(fill.red(), behind.red()), mix(fill.green(), behind.green()), mix(fill.blue(), behind.blue()));
}

// Within two steps per channel: antialiasing and rounding of opacities.
inline bool nearColor(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
        && std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace quorell::test
