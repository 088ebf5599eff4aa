#include "ui/design/StoneToolbarButton.h"

#include "tests/ui/design/DesignTestSupport.h"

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
    qreal opacity;
};

class StoneToolbarButtonTest : public ::testing::TestWithParam<ToolbarButtonLook>
{
};

TEST_P(StoneToolbarButtonTest, FillsByStateAndFadesWhenDisabled)
{
    const ToolbarButtonLook look = GetParam();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        QWidget host;
        test::paintHostBackground(host, scheme);
        host.setFixedSize(50, 50);
        auto *button = new StoneToolbarButton(QStringLiteral("sidebar.leading"), QStringLiteral("Toggle"),
            stoneColor(StoneColor::text), &host);
        button->move(10, 10);
        button->setEnabled(look.enabled);
        host.show();
        if (look.hovering) {
            QEnterEvent enter(QPointF(15, 15), QPointF(25, 25), QPointF(25, 25));
            QCoreApplication::sendEvent(button, &enter);
        }
        button->setDown(look.pressed);
        EXPECT_EQ(button->size(), QSize(30, 30));
        const QImage image = host.grab().toImage();
        const QColor behind = test::hostBackground(scheme);
        const QColor expected = look.fill ? test::blended(stoneColor(*look.fill, scheme), behind, look.opacity) : behind;
        // Near the left edge, halfway down: inside the square, clear of the symbol.
        const QColor sampled = image.pixelColor(QPoint(12, 25) * image.devicePixelRatio());
        EXPECT_TRUE(test::nearColor(sampled, expected))
            << look.name << (scheme == ColorScheme::dark ? " dark: " : " light: ") << sampled.name().toStdString()
            << " instead of " << expected.name().toStdString();
        // The rounded corner lets the host show through.
        EXPECT_EQ(image.pixelColor(QPoint(10, 10) * image.devicePixelRatio()), behind) << look.name;
    }
}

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
