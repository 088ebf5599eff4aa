#include "tests/e2e/AppUnderTest.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QWindow>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

// What a launcher, a task switcher and a Wayland compositor read of the
// running app: the name of its desktop entry, and its own icon on its window.
TEST(DesktopEntryRoad, TheWindowCarriesTheAppsIconAndTheNameOfItsEntry)
{
    AppUnderTest app(QSize(820, 620), QStringLiteral("desktop-entry-road"));
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("quorell"));
    const QIcon icon = app.person().window().windowHandle()->icon();
    ASSERT_FALSE(icon.isNull()) << "the window has no icon";
    // The icon's own stone green, not a theme's stand-in.
    const QImage drawn = icon.pixmap(QSize(64, 64)).toImage();
    const QColor corner = drawn.pixelColor(drawn.width() / 2, drawn.height() / 8);
    EXPECT_GT(corner.green(), corner.red()) << corner.name().toStdString();
    EXPECT_GT(corner.alpha(), 200);
    app.person().look(QStringLiteral("window"));
}

} // namespace
} // namespace quorell::e2e
