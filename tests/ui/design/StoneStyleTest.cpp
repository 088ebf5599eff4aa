/*
 * Measures in grabbed pictures whether the style's controls stand out by at least 3:1, in both
 * appearances. Each test sets the theme, lays a control on a filled area, asks the style where the
 * part in question lies and compares pixels there with pixels beside it. Rectangles from the style
 * are in the control's coordinates and are moved into the area's before they index the picture.
 * The tab bar differs: its window is shown on screen, and a shared helper measures its focus.
 */
#include "ui/design/StoneStyle.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/ColorContrast.h"
#include "ui/design/StoneFill.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QScrollBar>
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
    // Both outside samples need two pixels of picture beyond the box, which the caller's margins
    // provide. Taking the weaker side means a frame at 4:1 on its left and 2.5:1 on top counts as
    // 2.5 and fails a limit of 3.
    const QPoint middle = box.center();
    return std::min(
        contrastRatio(picture.pixelColor(box.left(), middle.y()), picture.pixelColor(box.left() - 2, middle.y())),
        contrastRatio(picture.pixelColor(middle.x(), box.top()), picture.pixelColor(middle.x(), box.top() - 2)));
}

// A check box's box stands out 3:1 from the background and the surface it
// sits on, light or dark, ticked or not.
TEST(StoneStyle, ACheckBoxsFrameStandsOutFromWhatItSitsOn)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Set before any widget of this pass exists and destroyed after them, so creation, layout
        // and painting all happen under one scheme.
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
                // The area is never shown, so its layout has not run yet. Without this the check
                // box would still have its initial geometry, and the indicator's rectangle, worked
                // out before the grab, would not match the picture.
                layout->activate();
                QStyleOptionButton option;
                option.initFrom(box);
                // The style answers relative to the check box. Adding the box's place in the area
                // gives picture coordinates: an indicator at (0, 4) in a box at (12, 12) is looked
                // for at (12, 16).
                const QRect indicator = box->style()
                                            ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                            .translated(box->mapTo(&area, QPoint()));
                const QImage picture = area.grab().toImage();
                test::saveGrab(picture, QStringLiteral("stone-style-check-box"));
                EXPECT_GE(frameContrast(picture, indicator), 3.0);
            }
        }
    }
}

// A scroll bar's thumb stands out 3:1 from its groove, light or dark,
// whatever the bar stands on, across and down.
TEST(StoneStyle, AScrollBarsThumbStandsOutFromItsGroove)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const test::AppTheme theme(scheme);
        for (const StoneColor ground : {StoneColor::background, StoneColor::surface, StoneColor::selection}) {
            for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
                SCOPED_TRACE(testing::Message() << (scheme == ColorScheme::dark ? "dark" : "light") << " on "
                                                << int(ground) << (orientation == Qt::Vertical ? " down" : " across"));
                StoneFill area(ground);
                auto *bar = new QScrollBar(orientation, &area);
                // The range must be larger than nothing and the page smaller than the whole, or
                // there is no free groove to compare with. By Qt's usual proportion the thumb
                // takes 100 / (300 + 100), a quarter of the groove. The value stays at 0, so the
                // thumb sits at the start and the free part follows it.
                bar->setRange(0, 300);
                bar->setPageStep(100);
                // The bar is in no layout, so its size is set by hand. Its thickness is the
                // shorter side of the size hint, whichever way the bar runs.
                const int thickness = bar->sizeHint().width() > bar->sizeHint().height() ? bar->sizeHint().height()
                                                                                         : bar->sizeHint().width();
                bar->setGeometry(orientation == Qt::Vertical ? QRect(10, 10, thickness, 200)
                                                             : QRect(10, 10, 200, thickness));
                area.resize(240, 240);
                QStyleOptionSlider option;
                // This fills only what all widgets share, such as rectangle, state and palette.
                // The slider's own fields are set by hand below, because the scroll bar's method
                // for filling them is protected. They must agree with the bar, or the style would
                // place the thumb elsewhere than where it is painted.
                option.initFrom(bar);
                option.orientation = orientation;
                option.minimum = bar->minimum();
                option.maximum = bar->maximum();
                option.pageStep = bar->pageStep();
                option.sliderPosition = option.sliderValue = bar->value();
                option.upsideDown = false;
                option.subControls = QStyle::SC_All;
                const QRect thumb = bar->style()
                                        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
                                        .translated(bar->pos());
                // Its far end bounds the free stretch. The sample is taken halfway between the
                // ends of thumb and groove: a thumb ending at 60 in a groove ending at 210 is
                // sampled at 135.
                const QRect groove =
                    bar->style()
                        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar)
                        .translated(bar->pos());
                // Stops here, since the centre of an empty rectangle is no point on a thumb and
                // the contrast would mean nothing.
                ASSERT_FALSE(thumb.isEmpty());
                // The groove past the thumb, towards its far end.
                const QPoint pastThumb = orientation == Qt::Vertical
                    ? QPoint(groove.center().x(), (thumb.bottom() + groove.bottom()) / 2)
                    : QPoint((thumb.right() + groove.right()) / 2, groove.center().y());
                const QImage picture = area.grab().toImage();
                test::saveGrab(picture, QStringLiteral("stone-style-scroll-bar"));
                EXPECT_GE(contrastRatio(picture.pixelColor(thumb.center()), picture.pixelColor(pastThumb)), 3.0);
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
        // The second tab is made current, so a focus mark drawn on the first tab regardless of the
        // choice does not fit what is expected.
        tabs->setCurrentIndex(1);
        auto *layout = new QVBoxLayout(&area);
        layout->addWidget(tabs);
        area.resize(320, 60);
        area.show();
        // Focus and its drawing need a window that is really on screen, unlike the grabs of hidden
        // areas in the other tests.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        EXPECT_GE(test::focusRingContrast(*tabs), 3.0);
        test::saveGrab(area.grab().toImage(), QStringLiteral("stone-style-tab-bar-focus"));
    }
}

} // namespace
} // namespace quorell
