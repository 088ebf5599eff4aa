#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell::test {

// Saves the widget's image beside the build for a person to look at, and
// checks that something was drawn on it.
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
    const QDir grabs(QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs"));
    grabs.mkpath(QStringLiteral("."));
    EXPECT_TRUE(image.save(grabs.filePath(name + QStringLiteral(".png"))));
}

} // namespace quorell::test
