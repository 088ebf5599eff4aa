/*
 * Checks three small drawn widgets, a padded panel, a round icon badge and a thin divider, by
 * grabbing them on a painted host and reading single pixels. The sample points sit right at the
 * edges, one pixel either side where it matters, so a shape that is off by one fails. Each point
 * is in logical coordinates and is scaled by the image's pixel ratio before it is read. The panel
 * and the badge are checked in both colour schemes.
 */
#include "ui/design/GradientDivider.h"
#include "ui/design/IconBadge.h"
#include "ui/design/Panel.h"

#include "tests/ui/design/DesignTestSupport.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(Panel, PadsItsContentOnASurfaceWithTheBorderInsideItsBounds)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme theme(scheme);
        QWidget host;
        // The host has to paint its background, as that is the colour expected outside the shapes
        // and at their cut corners.
        host.setAutoFillBackground(true);
        host.resize(200, 120);
        auto *content = new QWidget;
        content->setFixedSize(100, 40);
        auto *panel = new Panel(content, 16, 16, &host);
        panel->move(20, 20);
        panel->resize(panel->sizeHint());
        host.show();
        // 100 + 2 * 16 = 132 and 40 + 2 * 16 = 72, so the border adds nothing to the padding.
        EXPECT_EQ(panel->size(), QSize(132, 72)) << "border included";
        // Relative to the panel, whose padding alone sets the content's corner.
        EXPECT_EQ(content->geometry(), QRect(16, 16, 100, 40));
        const QImage image = test::grabAndSave(host,
            scheme == ColorScheme::dark ? QStringLiteral("Panel-dark") : QStringLiteral("Panel-light"));
        const qreal ratio = image.devicePixelRatio();
        const int middle = panel->geometry().center().y();
        // The panel covers x from 20 to 20 + 132 - 1 = 151, so 20 and 151 are its outermost
        // columns and 19 is already the host. 26 falls in the padding, as the content starts at
        // 36.
        EXPECT_EQ(image.pixelColor(QPoint(20, middle) * ratio), stoneColor(StoneColor::border, scheme));
        EXPECT_EQ(image.pixelColor(QPoint(151, middle) * ratio), stoneColor(StoneColor::border, scheme));
        EXPECT_EQ(image.pixelColor(QPoint(19, middle) * ratio), stoneColor(StoneColor::background, scheme));
        EXPECT_EQ(image.pixelColor(QPoint(26, middle) * ratio), stoneColor(StoneColor::surface, scheme));
        // One pixel in from the corner both ways, and still outside the rounded outline.
        EXPECT_EQ(image.pixelColor(QPoint(21, 21) * ratio), stoneColor(StoneColor::background, scheme))
            << "rounded corner";
    }
}

TEST(IconBadge, ACircleOfItsSizeAtTwentyPercentOfItsColour)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme theme(scheme);
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(52, 52);
        auto *badge = new IconBadge(QStringLiteral("textformat"), 32, stoneColor(StoneColor::textTertiary), &host);
        // The badge covers 10 to 41 both ways with its middle near 26, so (26, 13) and (13, 26)
        // are about 3 pixels inside the circle.
        badge->move(10, 10);
        host.show();
        EXPECT_EQ(badge->size(), QSize(32, 32));
        const QImage image = host.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QColor behind = stoneColor(StoneColor::background, scheme);
        // A fifth of the symbol's colour over the host's background, compared loosely below
        // because blending rounds.
        const QColor disc = test::blended(stoneColor(StoneColor::textTertiary, scheme), behind, 0.2);
        // Between the circle's edge and the 14.4-pixel symbol in the middle.
        EXPECT_TRUE(test::nearColor(image.pixelColor(QPoint(26, 13) * ratio), disc));
        EXPECT_TRUE(test::nearColor(image.pixelColor(QPoint(13, 26) * ratio), disc));
        // Inside the badge's square but about 21 pixels from its middle, beyond the radius of 16.
        EXPECT_EQ(image.pixelColor(QPoint(11, 11) * ratio), behind) << "round";
    }
}

TEST(GradientDivider, AFlatBorderLineInsetAtBothEnds)
{
    const test::AppTheme theme;
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(200, 10);
    auto *divider = new GradientDivider(24, &host);
    // With 24 left out at each end of 200, the line runs from x = 24 to 200 - 24 - 1 = 175, so 23
    // and 176 must show the background.
    divider->setGeometry(0, 4, 200, 1);
    host.show();
    const QImage image = host.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QColor border = stoneColor(StoneColor::border, ColorScheme::light);
    const QColor background = stoneColor(StoneColor::background, ColorScheme::light);
    EXPECT_EQ(image.pixelColor(QPoint(23, 4) * ratio), background);
    EXPECT_EQ(image.pixelColor(QPoint(24, 4) * ratio), border);
    EXPECT_EQ(image.pixelColor(QPoint(100, 4) * ratio), border);
    EXPECT_EQ(image.pixelColor(QPoint(175, 4) * ratio), border);
    EXPECT_EQ(image.pixelColor(QPoint(176, 4) * ratio), background);
    // The divider fills only y = 4, so the next row down belongs to the host.
    EXPECT_EQ(image.pixelColor(QPoint(100, 5) * ratio), background) << "one pixel high";
}

} // namespace
} // namespace quorell
