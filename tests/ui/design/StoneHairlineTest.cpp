/*
 * Renders a one pixel separator and a toolbar that ends in such a line, then samples single pixels
 * against the theme's palette. Both are checked in light and dark and under standard and increased
 * contrast, where the line changes from the hairline colour to the border colour. The toolbar test
 * also compares the positions of its items, and another test reads the separator's accessibility
 * state.
 */
#include "ui/design/StoneHairline.h"
#include "ui/design/ToolbarChrome.h"

#include "tests/ui/design/DesignTestSupport.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(StoneHairline, OnePixelInTheHairlineColourOrTheBorderColourUnderIncreasedContrast)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const ColorContrast contrast : {ColorContrast::standard, ColorContrast::increased}) {
            const test::AppTheme appTheme(scheme);
            QWidget host;
            // Makes the host paint its background, which the row under the line is compared with.
            host.setAutoFillBackground(true);
            host.resize(120, 20);
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *hairline = new StoneHairline;
            layout->addWidget(hairline);
            hairline->setContrast(contrast);
            host.show();
            EXPECT_EQ(hairline->height(), 1);
            EXPECT_EQ(hairline->width(), 120) << "spans its container";
            const QImage image = host.grab().toImage();
            // The line is one pixel high, so its centre lies on its only row and the point below
            // it is already background.
            const QPoint inside = hairline->geometry().center();
            const StoneColor expected =
                contrast == ColorContrast::increased ? StoneColor::border : StoneColor::hairline;
            EXPECT_EQ(image.pixelColor(inside * image.devicePixelRatio()), stoneColor(expected, scheme));
            EXPECT_EQ(image.pixelColor((inside + QPoint(0, 1)) * image.devicePixelRatio()),
                stoneColor(StoneColor::background, scheme));
        }
    }
}

TEST(StoneHairline, IsHiddenFromAccessibility)
{
    StoneHairline hairline;
    // Qt caches the interface and owns it, so it is not deleted here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&hairline);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);
}

TEST(ToolbarChrome, BarInTheSelectionColourWithAHairlineUnderItAndItemsByPlacement)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme appTheme(scheme);
        QWidget screen;
        screen.setAutoFillBackground(true);
        screen.resize(360, 120);
        auto *column = new QVBoxLayout(&screen);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *chrome = new ToolbarChrome;
        auto *back = new QLabel(QStringLiteral("Back"));
        auto *title = new QLabel(QStringLiteral("Title"));
        auto *done = new QLabel(QStringLiteral("Done"));
        // Added in the reverse of their order on screen, so the comparisons below hold only if the
        // placement, not the order of adding, decides where an item goes.
        chrome->addItem(done, ToolbarPlacement::confirmationAction);
        chrome->addItem(title, ToolbarPlacement::principal);
        chrome->addItem(back, ToolbarPlacement::navigation);
        column->addWidget(chrome);
        // The stretch gives the content the height left over, so the bar is not drawn out to share
        // it.
        column->addWidget(new QLabel(QStringLiteral("Content")), 1);
        screen.show();

        EXPECT_LT(back->geometry().right(), title->geometry().left());
        EXPECT_LT(title->geometry().right(), done->geometry().left());
        // 180 is half of the screen's 360. The tolerance of 2 allows for rounding; the items at
        // the sides differ in width and must not push the title off centre.
        EXPECT_NEAR(title->geometry().center().x(), 180, 2) << "the principal item is centred";

        QImage image = test::grabAndSave(screen,
            scheme == ColorScheme::dark ? QStringLiteral("ToolbarChrome-dark") : QStringLiteral("ToolbarChrome-light"));
        const qreal ratio = image.devicePixelRatio();
        // The bar sits at the top of a column without margins, so its last row has the same y in
        // the screen's coordinates, and that row is the hairline.
        const int underBar = chrome->height() - 1;
        EXPECT_EQ(image.pixelColor(QPoint(200, 4) * ratio), stoneColor(StoneColor::selection, scheme));
        EXPECT_EQ(image.pixelColor(QPoint(200, underBar) * ratio), stoneColor(StoneColor::hairline, scheme));
        EXPECT_EQ(image.pixelColor(QPoint(200, underBar + 2) * ratio), stoneColor(StoneColor::background, scheme))
            << "the content starts below the hairline";

        // Switched while the bar is already shown: the new grab has to pick up the border colour
        // without the bar being built again.
        chrome->setContrast(ColorContrast::increased);
        image = screen.grab().toImage();
        EXPECT_EQ(image.pixelColor(QPoint(200, underBar) * ratio), stoneColor(StoneColor::border, scheme));
    }
}

} // namespace
} // namespace quorell
