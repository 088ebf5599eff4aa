/*
 * Checks that AppTheme paints with StoneStyle and the stone palette while it lives, and that the
 * earlier style and window colour return when it goes. Widgets made before, during and after its
 * life show that the colours do not depend on when a widget was made.
 */
#include "tests/ui/AppTheme.h"

#include "ui/design/StoneStyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Each view test that paints as the app does leaves the next one as it found it.
TEST(AppTheme, PaintsWithTheAppsStyleAndPaletteUntilItGoes)
{
    // Read before the theme exists, since its constructor changes both.
    const QString style = QApplication::style()->name();
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    QWidget before;
    {
        test::AppTheme theme(ColorScheme::dark);
        EXPECT_TRUE(qobject_cast<const StoneStyle *>(QApplication::style()));
        QWidget during;
        // The widget is never shown, so it has to be polished by hand before its palette is read.
        during.ensurePolished();
        EXPECT_EQ(during.palette().color(QPalette::Window), stoneColor(StoneColor::background, ColorScheme::dark));
        EXPECT_EQ(before.palette().color(QPalette::Window), stoneColor(StoneColor::background, ColorScheme::dark))
            << "a widget made earlier follows too";
        theme.setScheme(ColorScheme::light);
        EXPECT_EQ(during.palette().color(QPalette::Window), stoneColor(StoneColor::background, ColorScheme::light));
        EXPECT_EQ(theme.color(StoneColor::text), stoneColor(StoneColor::text, ColorScheme::light));
    }
    EXPECT_EQ(QApplication::style()->name(), style);
    QWidget after;
    after.ensurePolished();
    EXPECT_EQ(after.palette().color(QPalette::Window), window);
    EXPECT_EQ(before.palette().color(QPalette::Window), window);
}

} // namespace
} // namespace quorell
