#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorell::test {

// The widget's image, saved for a person to look at: under QUORELL_GRAB_DIR
// when set, else in "grabs" beside the build's test binaries.
inline QImage saveUiGrab(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    const QString configured = qEnvironmentVariable("QUORELL_GRAB_DIR");
    const QDir grabs(configured.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs")
                                          : configured);
    grabs.mkpath(QStringLiteral("."));
    EXPECT_TRUE(image.save(grabs.filePath(name + QStringLiteral(".png")))) << name.toStdString();
    return image;
}

// Colours drawn with antialiasing or blending land near, not on, the value.
inline bool isNearColor(QColor drawn, QColor expected, int tolerance = 6)
{
    return std::abs(drawn.red() - expected.red()) <= tolerance && std::abs(drawn.green() - expected.green()) <= tolerance
        && std::abs(drawn.blue() - expected.blue()) <= tolerance;
}

} // namespace quorell::test
