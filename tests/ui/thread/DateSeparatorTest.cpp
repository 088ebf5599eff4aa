/*
 * Pins down the wording, the drawing and the refreshing of the line that divides a thread by day.
 * The wording is tested through a free function that takes the date, the present moment, a locale
 * and a zone, so no widget is needed. The drawing is tested by grabbing a widget and reading
 * single pixels, once for each colour scheme. Both widget tests start a fake clock at the same
 * fixed moment the wording test passes in, so results do not depend on the day of the run.
 */
#include "ui/thread/DateSeparator.h"

#include "tests/support/FakeClock.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>
#include <QtGui/QAccessible>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A Wednesday, ten past midnight in UTC.
const QDateTime separatorNow(QDate(2025, 3, 12), QTime(0, 10), Qt::UTC);

// The time is taken as UTC. Left out, it is noon, twelve hours from either midnight.
QDateTime separatorAt(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// Calendar days count, not hours gone by: 23:50 on the 11th is twenty minutes before the fixed
// moment and still reads "Yesterday". A later day gets the weekday form too, with no word such as
// "Tomorrow".
TEST(DateSeparator, LabelsByCalendarDayWithoutAYear)
{
    // A fixed locale keeps the expected weekday and month names independent of the machine's
    // settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        const char *name;
        QDateTime date;
        QTimeZone zone;
        const char *expected;
    } cases[] = {
        {"start of today", separatorAt(2025, 3, 12, 0, 0), QTimeZone::utc(), "Today"},
        {"the previous day, twenty minutes ago", separatorAt(2025, 3, 11, 23, 50), QTimeZone::utc(), "Yesterday"},
        {"two days back", separatorAt(2025, 3, 10), QTimeZone::utc(), "Monday, March 10"},
        {"an earlier year", separatorAt(2024, 3, 4), QTimeZone::utc(), "Monday, March 4"},
        {"a later day", separatorAt(2025, 3, 13), QTimeZone::utc(), "Thursday, March 13"},
        // Both are the evening of the 11th in New York.
        {"the zone decides the day", separatorAt(2025, 3, 11, 23, 0), QTimeZone("America/New_York"), "Today"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dateSeparatorLabel(c.date, separatorNow, english, c.zone), QString::fromUtf8(c.expected)) << c.name;
}

// Left-most and right-most columns holding anything but the background.
std::pair<int, int> separatorInkColumns(const QImage &image, const QColor &background, int fromX, int toX)
{
    // Stays -1 in both results when no column holds ink.
    int first = -1;
    int last = -1;
    for (int x = fromX; x < toX; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!test::nearColor(image.pixelColor(x, y), background, 8)) {
                first = first < 0 ? x : first;
                last = x;
                // One differing pixel settles a column, so the scan moves on to the next x.
                break;
            }
        }
    }
    return {first, last};
}

TEST(DateSeparator, RulesInTheBorderColourOnBothSidesOfACentredLabelInBothAppearances)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        test::FakeClock clock(separatorNow);
        // Made before the host, as is the clock, so both are still there when the host and its
        // separator are destroyed.
        const test::AppTheme appTheme(scheme);
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(400, 40);
        auto *separator = new DateSeparator(separatorAt(2025, 3, 10), clock, &host);
        separator->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        separator->setGeometry(0, 10, 400, separator->sizeHint().height());
        host.show();
        const QImage image = test::grabAndSave(host,
            scheme == ColorScheme::dark ? QStringLiteral("DateSeparator-dark") : QStringLiteral("DateSeparator-light"));
        // Widget coordinates serve as image coordinates from here on, which holds only at one
        // image pixel per widget pixel.
        ASSERT_EQ(image.devicePixelRatio(), 1);
        const QColor border = stoneColor(StoneColor::border, scheme);
        const QColor behind = stoneColor(StoneColor::background, scheme);
        // The separator starts at y 10 in the host, so its middle row is 10 plus half its height.
        const int ruleY = separator->geometry().top() + separator->height() / 2;
        // With 24 pixels of padding in a width of 400, the rules cover columns 24 to 375 at their
        // outer ends; 23 and 376 are the nearest padding columns.
        EXPECT_EQ(image.pixelColor(23, ruleY), behind) << "side padding";
        EXPECT_EQ(image.pixelColor(24, ruleY), border);
        EXPECT_EQ(image.pixelColor(375, ruleY), border);
        EXPECT_EQ(image.pixelColor(376, ruleY), behind) << "side padding";
        EXPECT_EQ(image.pixelColor(50, ruleY - 1), behind) << "rules are one pixel high";
        EXPECT_EQ(image.pixelColor(50, ruleY + 1), behind) << "rules are one pixel high";

        // The label, in the secondary text colour, sits midway with 20 pixels
        // (spacing and padding) to either rule.
        const auto [ruleEnd, ruleRestart] = [&] {
            // Each walk starts at a rule's outer end and stops at the last pixel in exactly the
            // border colour, next to the label's gap.
            int end = 24;
            while (image.pixelColor(end + 1, ruleY) == border)
                ++end;
            int restart = 375;
            while (image.pixelColor(restart - 1, ruleY) == border)
                --restart;
            return std::pair{end, restart};
        }();
        // The outer ends average (24 + 375) / 2 = 199.5, so a centred label gives about that for
        // the inner ends as well.
        EXPECT_NEAR((ruleEnd + ruleRestart) / 2.0, 200, 1);
        // The range starts and stops clear of both rules, so any ink found belongs to the label.
        const auto [firstInk, lastInk] = separatorInkColumns(image, behind, ruleEnd + 2, ruleRestart - 1);
        // Twenty empty pixels make a difference of 21: a rule ending at 100 leaves 101 to 120
        // empty and ink at 121. The tolerance allows for the blank edges of glyphs.
        EXPECT_NEAR(firstInk - ruleEnd, 21, 2);
        EXPECT_NEAR(ruleRestart - lastInk, 21, 2);
        // Smoothed glyph edges blend with the background, so one pixel close to the text colour is
        // enough.
        bool secondaryInk = false;
        for (int x = firstInk; x <= lastInk && !secondaryInk; ++x)
            for (int y = 0; y < image.height() && !secondaryInk; ++y)
                secondaryInk =
                    test::nearColor(image.pixelColor(x, y), stoneColor(StoneColor::textSecondary, scheme), 12);
        EXPECT_TRUE(secondaryInk);
    }
}

TEST(DateSeparator, WorksItsLabelOutAgainEachTimeItIsDrawn)
{
    test::FakeClock clock(separatorNow);
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    host.resize(300, 30);
    auto *separator = new DateSeparator(separatorAt(2025, 3, 12, 0, 5), clock, &host);
    separator->setGeometry(0, 0, 300, 30);
    host.show();
    // Qt owns this interface, so it is not deleted here. It is fetched once and asked again after
    // the clock moves.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(separator);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(separator->label(), QStringLiteral("Today"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Today"));
    const QImage today = separator->grab().toImage();

    // Moves the clock to 00:10 on the 13th without telling the separator, so the new label has to
    // come from reading the clock again.
    clock.advance(std::chrono::hours(24));
    EXPECT_EQ(separator->label(), QStringLiteral("Yesterday"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Yesterday"));
    const QImage yesterday = separator->grab().toImage();
    EXPECT_NE(today, yesterday) << "drawn with the new label";

    // The 10th is now three days back, which brings in the weekday form and so shows the effect of
    // the locale.
    separator->setDate(separatorAt(2025, 3, 10));
    separator->setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(separator->label(), QStringLiteral("Montag, März 10")) << "the fixed pattern in the widget's locale";
}

} // namespace
} // namespace quorell
