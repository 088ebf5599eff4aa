/*
 * Checks the filled and bordered buttons by rendering them in a host widget and sampling pixels,
 * by reading size hints and by sending mouse clicks. A small factory lets the table-driven tests
 * treat the styles alike through their common base. Expected colours are computed from the theme's
 * palette and blended by opacity over the host's background, so a theme has to be in place before
 * any widget is made.
 */
#include "ui/design/DestructiveButton.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"

#include "tests/ui/design/DesignTestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

enum class StoneButtonKind { primary, secondary, destructive };

// Whatever is neither primary nor destructive becomes secondary. The caller owns the result even
// when a parent is given, so the button has to be destroyed before that parent.
std::unique_ptr<StoneButton> makeStoneButton(StoneButtonKind kind, const QString &text, QWidget *parent)
{
    if (kind == StoneButtonKind::primary)
        return std::make_unique<PrimaryButton>(text, 8, parent);
    if (kind == StoneButtonKind::destructive)
        return std::make_unique<DestructiveButton>(text, 8, parent);
    return std::make_unique<SecondaryButton>(text, 8, parent);
}

TEST(StoneButton, FillBorderAndOpacityByStyleAndState)
{
    struct Case
    {
        const char *name;
        StoneButtonKind kind;
        bool enabled;
        bool pressed;
        qreal opacity;
    };
    // Pressing multiplies the opacity by 0.85 and disabling by 0.5, so both together give 0.5 *
    // 0.85 = 0.425.
    const Case cases[] = {
        {"primary", StoneButtonKind::primary, true, false, 1.0},
        {"primary pressed", StoneButtonKind::primary, true, true, 0.85},
        {"primary disabled", StoneButtonKind::primary, false, false, 0.5},
        {"primary disabled and pressed", StoneButtonKind::primary, false, true, 0.425},
        {"secondary", StoneButtonKind::secondary, true, false, 1.0},
        {"secondary pressed", StoneButtonKind::secondary, true, true, 0.85},
        {"secondary disabled", StoneButtonKind::secondary, false, false, 0.5},
        {"destructive", StoneButtonKind::destructive, true, false, 1.0},
        {"destructive disabled", StoneButtonKind::destructive, false, false, 0.5},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const Case &c : cases) {
            // Declared first in the loop body, so the theme outlives the host and the button made
            // under it.
            const test::AppTheme appTheme(scheme);
            QWidget host;
            host.setAutoFillBackground(true);
            host.resize(160, 50);
            // Declared after the host, so it is destroyed first and takes itself off the host's
            // children; the other order would delete it twice.
            const auto button = makeStoneButton(c.kind, QStringLiteral("Save"), &host);
            button->move(10, 10);
            button->resize(120, 30);
            button->setEnabled(c.enabled);
            // Has to follow setEnabled: Qt releases a button when it becomes disabled, which would
            // undo the pressed state.
            button->setDown(c.pressed);
            host.show();
            const QImage image = host.grab().toImage();
            const qreal ratio = image.devicePixelRatio();
            const QColor behind = stoneColor(StoneColor::background, scheme);
            // True for the destructive style as well; only the fill colour tells those two apart.
            const bool primary = c.kind != StoneButtonKind::secondary; // filled
            const StoneColor fill = c.kind == StoneButtonKind::destructive ? StoneColor::error : StoneColor::buttonFill;
            // The button starts at x = 10 and is centred on y = 25, so this point lies four pixels
            // inside its left edge, clear of the centred label. The grabbed image is in device
            // pixels, hence the ratio.
            const QColor inside = image.pixelColor(QPoint(14, 25) * ratio);
            const QColor expectedInside = primary ? test::blended(stoneColor(fill, scheme), behind, c.opacity) : behind;
            EXPECT_TRUE(test::nearColor(inside, expectedInside)) << c.name << ": " << inside.name().toStdString();
            // The button's outermost column. A filled button shows its fill here too, while a
            // secondary one shows its border blended over the background.
            const QColor edge = image.pixelColor(QPoint(10, 25) * ratio);
            const QColor expectedEdge =
                primary ? expectedInside : test::blended(stoneColor(StoneColor::border, scheme), behind, c.opacity);
            EXPECT_TRUE(test::nearColor(edge, expectedEdge)) << c.name << " edge: " << edge.name().toStdString();
            // One pixel left of the button, compared exactly because nothing may be blended here.
            EXPECT_EQ(image.pixelColor(QPoint(9, 25) * ratio), behind) << c.name << ": drawn inside its bounds";
        }
    }
}

TEST(StoneButton, AShortLabelIsPaddedSixteenEachSideAndAtLeast28High)
{
    for (const StoneButtonKind kind : {StoneButtonKind::primary, StoneButtonKind::secondary}) {
        const auto button = makeStoneButton(kind, QStringLiteral("OK"), nullptr);
        const QSize hint = button->sizeHint();
        EXPECT_EQ(hint.height(), 28);
        // 32 is the padding of 16 on both sides of the text.
        EXPECT_EQ(hint.width(), button->fontMetrics().horizontalAdvance(QStringLiteral("OK")) + 32);
        QFont large = button->font();
        // A 40 pixel font needs more than the minimum of 28, so the height has to follow the
        // label.
        large.setPixelSize(40);
        button->setFont(large);
        EXPECT_GT(button->sizeHint().height(), 28) << "the label's font is kept and can grow it";
    }
}

TEST(StoneButton, ASecondaryButtonPressesAnywhereInsideItsBorder)
{
    QWidget host;
    host.resize(200, 60);
    auto *button = new SecondaryButton(QStringLiteral("Skip"), 8, &host);
    button->setGeometry(10, 10, 160, 30);
    host.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // Both points are in the button's own coordinates and off its label: the first is 4 from the
    // left edge, the second 10 from the right and 4 from the bottom of a 160 by 30 button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 15));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(150, 26));
    EXPECT_EQ(clicks.size(), 2);
    // Inside the widget's rectangle but not its rounded shape: a corner of radius 8 is centred on
    // (8, 8), and (1, 1) lies about 9.9 from there. The count therefore stays at 2.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.size(), 2) << "outside the rounded corner";
}

TEST(StoneButton, ShowsBothStylesInLightAndDark)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme appTheme(scheme);
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(260, 50);
        PrimaryButton primary(QStringLiteral("Rename"), 6, &host);
        primary.move(10, 10);
        primary.resize(primary.sizeHint());
        SecondaryButton secondary(QStringLiteral("Cancel"), 8, &host);
        secondary.move(140, 10);
        secondary.resize(secondary.sizeHint());
        host.show();
        const QImage image = test::grabAndSave(host,
            scheme == ColorScheme::dark ? QStringLiteral("StoneButton-dark") : QStringLiteral("StoneButton-light"));
        // Counts matching pixels along one row through the button's middle. A single match is
        // enough, since the smoothed edges of the letters blend with the fill and their number
        // depends on the font.
        int labelInk = 0;
        const QColor text = stoneColor(StoneColor::buttonText, scheme);
        for (int x = primary.x(); x < primary.geometry().right(); ++x)
            labelInk +=
                test::nearColor(image.pixelColor(QPoint(x, primary.geometry().center().y()) * image.devicePixelRatio()),
                    text)
                ? 1
                : 0;
        EXPECT_GT(labelInk, 0) << "the primary label is drawn in the button text colour";
    }
}

} // namespace
} // namespace quorell
