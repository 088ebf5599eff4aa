/*
 * Checks a button's look by reading pixels from a grabbed image, and its size by comparing the
 * size hint with font measurements. The first test draws the three styles in both colour schemes
 * and samples fill, corner, border and title. The second puts a long title into a window too
 * narrow for it, and shows that the button keeps its width and that a click on its padding runs
 * the action. The sample points rely on the padding of 16 at the sides and 12 above and below.
 */
#include "ui/design/GradientButton.h"

#include "tests/ui/design/DesignTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(GradientButton, BackgroundAndTextColourByStyle)
{
    // A case with no fill expects the host's background to show through the button.
    struct Case
    {
        GradientButton::ButtonStyle style;
        const char *name;
        std::optional<StoneColor> fill;
        StoneColor text;
    };
    const Case cases[] = {
        {GradientButton::ButtonStyle::primary, "primary", StoneColor::buttonFill, StoneColor::buttonText},
        {GradientButton::ButtonStyle::secondary, "secondary", StoneColor::surface, StoneColor::text},
        {GradientButton::ButtonStyle::ghost, "ghost", std::nullopt, StoneColor::text},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Made before the host and destroyed after it, so the widgets live wholly within one
        // scheme.
        const test::AppTheme appTheme(scheme);
        QWidget host;
        // Without this the host might not paint its own background, and the corner and ghost
        // checks compare against that colour.
        host.setAutoFillBackground(true);
        host.resize(200, 190);
        std::vector<GradientButton *> buttons;
        for (const Case &c : cases) {
            auto *button = new GradientButton(QStringLiteral("Sync keys"), std::nullopt, {}, c.style, &host);
            // The list has not yet grown when the position is worked out, so the tops are 10, 70
            // and 130.
            button->move(10, 10 + 60 * int(buttons.size()));
            button->resize(button->sizeHint());
            buttons.push_back(button);
        }
        host.show();
        const QImage image = test::grabAndSave(host,
            scheme == ColorScheme::dark ? QStringLiteral("GradientButton-dark")
                                        : QStringLiteral("GradientButton-light"));
        const qreal ratio = image.devicePixelRatio();
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Case &c = cases[i];
            const QRect frame = buttons[i]->geometry();
            const QColor behind = stoneColor(StoneColor::background, scheme);
            const QColor fill = c.fill ? stoneColor(*c.fill, scheme) : behind;
            // 6 pixels in is past the border and short of the title, which starts after 16 pixels
            // of padding.
            EXPECT_EQ(image.pixelColor(QPoint(frame.left() + 6, frame.center().y()) * ratio), fill) << c.name;
            // The corner pixel belongs to the button's rectangle but lies outside its rounded
            // shape.
            EXPECT_EQ(image.pixelColor(frame.topLeft() * ratio), behind) << c.name << ": clipped to its radius";
            if (c.style == GradientButton::ButtonStyle::secondary) {
                EXPECT_EQ(image.pixelColor(QPoint(frame.left(), frame.center().y()) * ratio),
                    stoneColor(StoneColor::border, scheme))
                    << "the border lies inside the edge";
            }
            // The darkest or lightest pixel of the title is the text colour itself.
            const QColor text = stoneColor(c.text, scheme);
            bool inked = false;
            // Scans the area inside the padding and stops at the first match. Glyph edges are
            // blended with the fill, so one pixel close to the full text colour is enough.
            for (int x = frame.left() + 16; x < frame.right() - 16 && !inked; ++x)
                for (int y = frame.top() + 12; y < frame.bottom() - 12 && !inked; ++y)
                    inked = test::nearColor(image.pixelColor(QPoint(x, y) * ratio), text);
            EXPECT_TRUE(inked) << c.name << ": title in its colour";
        }
    }
}

TEST(GradientButton, TakesItsNaturalWidthAndNeverTruncates)
{
    const QString title = QStringLiteral("Sync the encryption keys from another device now");
    QWidget narrow;
    narrow.resize(120, 60);
    auto *row = new QHBoxLayout(&narrow);
    int actions = 0;
    auto *button = new GradientButton(
        title, std::nullopt, [&] { ++actions; }, GradientButton::ButtonStyle::primary);
    // The button was made without a parent; adding it to the row makes it a child of the narrow
    // window, which then owns it.
    row->addWidget(button);
    narrow.show();
    // The title's width plus 16 on each side. The height below likewise adds 12 above and 12 under
    // the text.
    const int natural = button->fontMetrics().horizontalAdvance(title) + 32;
    EXPECT_EQ(button->sizeHint().width(), natural);
    EXPECT_EQ(button->width(), natural) << "wider than its container rather than cut";
    EXPECT_EQ(button->sizeHint().height(), button->fontMetrics().height() + 24);

    GradientButton withIcon(title, QStringLiteral("key"), {}, GradientButton::ButtonStyle::ghost);
    // The icon takes a square as high as the font, plus a gap of 8 before the title.
    EXPECT_EQ(withIcon.sizeHint().width(), natural + withIcon.fontMetrics().height() + 8);

    // (5, 5) lies in the padding, outside the title, so the whole button has to respond.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions, 1);
}

} // namespace
} // namespace quorell
