#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorell::test {

// Saves an image for a person to look at: in QUORELL_GRAB_DIR when set, else
// in grabs/ of the build folder. True when the file was written.
inline bool saveGrab(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariableIsSet("QUORELL_GRAB_DIR")
        ? qEnvironmentVariable("QUORELL_GRAB_DIR")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs");
    const QDir grabs(folder);
    return grabs.mkpath(QStringLiteral(".")) && image.save(grabs.filePath(name + QStringLiteral(".png")));
}

// The widget's image at one device pixel per logical one, saved the same way.
inline QImage grabAndSave(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(saveGrab(image, name)) << name.toStdString();
    return image;
}

// Colours drawn with antialiasing or blending land near, not on, the value.
inline bool nearColor(const QColor &drawn, const QColor &expected, int tolerance = 2)
{
    return std::abs(drawn.red() - expected.red()) <= tolerance
        && std::abs(drawn.green() - expected.green()) <= tolerance
        && std::abs(drawn.blue() - expected.blue()) <= tolerance;
}

// Saves the widget's image the same way, and checks that something was
// drawn on it.
inline void saveGrab(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    ASSERT_EQ(image.size(), widget.size() * image.devicePixelRatio());
    const QRgb corner = image.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 4)
        for (int x = 0; x < image.width() && !drawn; x += 4)
            drawn = image.pixel(x, y) != corner;
    EXPECT_TRUE(drawn) << name.toStdString() << " is blank";
    EXPECT_TRUE(saveGrab(image, name));
}

} // namespace quorell::test
