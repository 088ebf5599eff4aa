/*
 * Checks a toolbar button's look in each state and its response to the pointer. The look is tested
 * by a table: each row sets the state on a button inside a toolbar, grabs the toolbar and compares
 * single pixels with the fill blended over the toolbar's colour. Hover is produced by sending
 * enter and leave events directly, so no real pointer is needed. Clicks at chosen points then
 * trace the outline that accepts them.
 */
#include "ui/design/StoneToolbarButton.h"

#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/ToolbarChrome.h"

#include <QtGui/QEnterEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quorell {
namespace {

struct ToolbarButtonLook
{
    const char *name;
    bool enabled;
    bool hovering;
    bool pressed;
    std::optional<StoneColor> fill; // none: clear
    // How strongly the fill covers the toolbar: 1.0 gives the fill's own colour, 0.4 mostly the
    // toolbar's. It has no effect in a row without a fill.
    qreal opacity;
};

class StoneToolbarButtonTest : public ::testing::TestWithParam<ToolbarButtonLook>
{};

TEST_P(StoneToolbarButtonTest, FillsByStateAndFadesWhenDisabled)
{
    const ToolbarButtonLook look = GetParam();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // On the toolbar, as in the app: its hover fill is the window's colour.
        const test::AppTheme theme(scheme);
        ToolbarChrome bar;
        auto *button = new StoneToolbarButton(QStringLiteral("sidebar.leading"), QStringLiteral("Toggle"),
            stoneColor(StoneColor::text));
        bar.addItem(button, ToolbarPlacement::navigation);
        button->setEnabled(look.enabled);
        // The height is asked for after the button is added, so the hint already takes it into
        // account.
        bar.resize(120, bar.sizeHint().height());
        bar.show();
        if (look.hovering) {
            // Sent straight to the button, so the disabled row gets its hover as well.
            QEnterEvent enter(QPointF(15, 15), QPointF(25, 25), QPointF(25, 25));
            QCoreApplication::sendEvent(button, &enter);
        }
        // Holds the button down without a release; a simulated click would be over before the
        // grab.
        button->setDown(look.pressed);
        EXPECT_EQ(button->size(), QSize(30, 30));
        const QImage image = bar.grab().toImage();
        // Takes a point in the button to a pixel in the picture, which may have several per unit.
        // At a ratio of 2, (2, 15) in a button placed at (10, 5) is (12, 20) in the bar and pixel
        // (24, 40).
        const auto pixel = [&](QPoint inButton) {
            return image.pixelColor(button->mapTo(&bar, inButton) * image.devicePixelRatio());
        };
        const QColor behind = stoneColor(StoneColor::selection, scheme);
        const QColor expected =
            look.fill ? test::blended(stoneColor(*look.fill, scheme), behind, look.opacity) : behind;
        // Near the left edge, halfway down: inside the square, clear of the symbol.
        const QColor sampled = pixel(QPoint(2, 15));
        EXPECT_TRUE(test::nearColor(sampled, expected))
            << look.name << (scheme == ColorScheme::dark ? " dark: " : " light: ") << sampled.name().toStdString()
            << " instead of " << expected.name().toStdString();
        // The rounded corner lets the toolbar show through.
        EXPECT_EQ(pixel(QPoint(0, 0)), behind) << look.name;
    }
}

// The rows also fix an order: pressed and hovered together look the same as pressed alone.
INSTANTIATE_TEST_SUITE_P(States, StoneToolbarButtonTest,
    ::testing::Values(ToolbarButtonLook{"rest", true, false, false, std::nullopt, 1.0},
        ToolbarButtonLook{"hovered", true, true, false, StoneColor::background, 1.0},
        ToolbarButtonLook{"pressed", true, false, true, StoneColor::hairline, 1.0},
        ToolbarButtonLook{"pressed and hovered", true, true, true, StoneColor::hairline, 1.0},
        ToolbarButtonLook{"disabled and hovered", false, true, false, StoneColor::background, 0.4}));

TEST(StoneToolbarButton, HoverComesAndGoesWithThePointerAndTheWholeSquareClicks)
{
    StoneToolbarButton button(QStringLiteral("xmark"), QStringLiteral("Close"), stoneColor(StoneColor::text));
    button.show();
    EXPECT_FALSE(button.isHovering());
    QEnterEvent enter(QPointF(15, 15), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovering());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovering());

    // The first two points lie two and three units from an edge and must click. The last, one unit
    // from both edges at the corner, must not, so the count stays at 2.
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 15));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(27, 27));
    EXPECT_EQ(clicks.size(), 2) << "edges of the square are part of the button";
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.size(), 2) << "outside the rounded corner";
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Close"));
}

} // namespace
} // namespace quorell
