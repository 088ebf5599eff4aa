#include "ui/design/StoneStyle.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/ColorContrast.h"
#include "ui/design/StoneFill.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quorell {
namespace {

// The check box's frame against the ground two pixels outside it, at the
// middle of its left and top sides: the weaker of the two.
qreal frameContrast(const QImage &picture, const QRect &box)
{
    const QPoint middle = box.center();
    return std::min(contrastRatio(picture.pixelColor(box.left(), middle.y()), picture.pixelColor(box.left() - 2, middle.y())),
        contrastRatio(picture.pixelColor(middle.x(), box.top()), picture.pixelColor(middle.x(), box.top() - 2)));
}

// A check box's box stands out 3:1 from the background and the surface it
// sits on, light or dark, ticked or not.
TEST(StoneStyle, ACheckBoxsFrameStandsOutFromWhatItSitsOn)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme theme(scheme);
        for (const StoneColor ground : {StoneColor::background, StoneColor::surface}) {
            for (const bool ticked : {false, true}) {
                SCOPED_TRACE(testing::Message() << (scheme == ColorScheme::dark ? "dark" : "light") << " on "
                                                << int(ground) << (ticked ? " ticked" : ""));
                StoneFill area(ground);
                auto *box = new QCheckBox(QStringLiteral("Keep details out of notifications"), &area);
                box->setChecked(ticked);
                auto *layout = new QVBoxLayout(&area);
                layout->setContentsMargins(12, 12, 12, 12);
                layout->addWidget(box);
                area.resize(320, 60);
                layout->activate();
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                            .translated(box->mapTo(&area, QPoint()));
                const QImage picture = area.grab().toImage();
                test::saveGrab(picture, QStringLiteral("stone-style-check-box"));
                EXPECT_GE(frameContrast(picture, indicator), 3.0);
            }
        }
    }
}

// The current tab of a focused tab bar shows the keyboard's focus at 3:1
// against how it looks without it, light or dark.
TEST(StoneStyle, ATabBarShowsTheKeyboardsFocusOnItsCurrentTab)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const test::AppTheme theme(scheme);
        StoneFill area(StoneColor::background);
        auto *tabs = new QTabBar(&area);
        tabs->addTab(QStringLiteral("Appearance"));
        tabs->addTab(QStringLiteral("Notifications"));
        tabs->setCurrentIndex(1);
        auto *layout = new QVBoxLayout(&area);
        layout->addWidget(tabs);
        area.resize(320, 60);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        EXPECT_GE(test::focusRingContrast(*tabs), 3.0);
        test::saveGrab(area.grab().toImage(), QStringLiteral("stone-style-tab-bar-focus"));
    }
}

} // namespace
} // namespace quorell
