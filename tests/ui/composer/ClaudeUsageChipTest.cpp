// The usage chip, its popover and the pie.

#include "ui/composer/ClaudePie.h"
#include "ui/composer/ClaudeUsageChip.h"
#include "ui/composer/ClaudeUsagePopover.h"

#include "tests/support/DefaultLocale.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OneLineText.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainterPath>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Kind = ClaudeUsage::Reading::Kind;

// Friday 18 December 2026, 10:00 local time.
const QDateTime chipTestNow(QDate(2026, 12, 18), QTime(10, 0));

// The context reading never gets a reset; the five-hour one resets at 15:45 the same day and the
// weekly one on the following Monday at 9:00. These are local times, like chipTestNow, so the
// intervals and the displayed hours don't follow the machine's time zone.
ClaudeUsage chipTestUsage(double context, double fiveHour, double week)
{
    return ClaudeUsage{.readings = {ClaudeUsage::Reading{.kind = Kind::context, .fraction = context},
                           ClaudeUsage::Reading{.kind = Kind::fiveHour,
                               .fraction = fiveHour,
                               .resetsAt = QDateTime(QDate(2026, 12, 18), QTime(15, 45))},
                           ClaudeUsage::Reading{.kind = Kind::week,
                               .fraction = week,
                               .resetsAt = QDateTime(QDate(2026, 12, 21), QTime(9, 0))}},
        .now = chipTestNow};
}

class ClaudeUsageChipTest : public ::testing::Test
{
protected:
    // Destroys the window, and the chip inside it, while the test's locale is still in force.
    void TearDown() override { window.reset(); }

    // Gives the twelve-hour times in the expected texts: 15:45 is shown as 3:45 whatever the
    // machine's own locale.
    test::ScopedDefaultLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};

    // Puts the chip in a fresh window, which takes ownership of it and replaces any window from an
    // earlier call. The final cast is unchecked, so the widget passed in must be a ClaudeUsageChip
    // and not null.
    ClaudeUsageChip &place(QWidget *chip)
    {
        window = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(8, 8, 8, 8);
        row->addWidget(chip);
        row->addStretch(1);
        window->resize(360, 60);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *static_cast<ClaudeUsageChip *>(chip);
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(ClaudeUsageChipTest, TheComposerChipShowsTheHottestReadingInTheErrorColour)
{
    // A usage without readings yields no widget at all, not an empty chip.
    EXPECT_EQ(ClaudeUsageChipSlot::composerChip(ClaudeUsage{.now = chipTestNow}, nullptr), nullptr);

    // The five-hour 0.85 is the highest of the three fractions, so it supplies the text, the
    // colour and the pie.
    ClaudeUsageChip &chip = place(ClaudeUsageChipSlot::composerChip(chipTestUsage(0.2, 0.85, 0.4), nullptr));
    EXPECT_EQ(chip.objectName(), QStringLiteral("composer-claude-usage"));
    EXPECT_GE(chip.height(), 28);
    const auto *text = chip.findChild<OneLineText *>();
    ASSERT_NE(text, nullptr);
    // Only the start is compared, which leaves open whatever follows the time.
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("5-hour limit 85% · resets 3:45")));
    EXPECT_EQ(text->font().weight(), QFont::DemiBold);
    EXPECT_EQ(text->color(), StoneColor::error);
    const auto *pie = chip.findChild<ClaudePie *>();
    ASSERT_NE(pie, nullptr);
    EXPECT_DOUBLE_EQ(pie->fraction(), 0.85);
    const QImage hot = test::grabAndSave(*window, QStringLiteral("ClaudeUsageChip-hot"));
    // The slice runs clockwise from twelve, and 0.85 of a turn is 306 degrees. A point just right
    // of and below the centre lies at about 135 degrees, well inside the filled part.
    const QPoint pieCentre = pie->mapTo(window.get(), pie->rect().center() + QPoint(2, 2));
    const QColor drawn = hot.pixelColor(pieCentre);
    // Compares channels with a margin instead of one exact colour, which leaves room for blending
    // at the edges of such a small shape.
    EXPECT_GT(drawn.red(), drawn.blue() + 40) << "the pie in the error colour, drawn " << drawn.name().toStdString();
    EXPECT_EQ(chip.hint(), QStringLiteral("Shows what Claude reported"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&chip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Claude usage"));
    EXPECT_TRUE(
        accessible->text(QAccessible::Value).startsWith(QStringLiteral("5-hour limit 85 percent, resets 3:45")));

    // Copying the current inputs and replacing only the chip part keeps the others as composerChip
    // set them. The label found earlier is then read again, so the change from bold error text to
    // plain secondary text must happen in place.
    ClaudeUsageChip::Inputs cool = chip.inputs();
    cool.chip = *chipTestUsage(0.3, 0.2, 0.1).chip();
    chip.setInputs(cool);
    EXPECT_EQ(text->text(), QStringLiteral("30%"));
    EXPECT_NE(text->font().weight(), QFont::DemiBold);
    EXPECT_EQ(text->color(), StoneColor::textSecondary);
    test::grabAndSave(*window, QStringLiteral("ClaudeUsageChip-context"));
}

TEST_F(ClaudeUsageChipTest, AClickOpensThePopoverUnlessASheetTakesIt)
{
    // 0.795 lies just below 80 percent and reaches it only by rounding, so the tests of the bar's
    // colour and the chip's text below depend on the rounded figure.
    const ClaudeUsage usage = chipTestUsage(0.3, 0.795, 0.5);
    ClaudeUsageChip &chip = place(ClaudeUsageChipSlot::composerChip(usage, nullptr));
    QTest::mouseClick(&chip, Qt::LeftButton);
    ASSERT_TRUE(chip.isOpen());
    auto *popover = chip.popover()->findChild<ClaudeUsagePopover *>();
    ASSERT_NE(popover, nullptr);
    for (const char *kind : {"context", "fiveHour", "week"})
        EXPECT_NE(popover->findChild<QWidget *>(QStringLiteral("claudeUsageRow-") + QLatin1String(kind)), nullptr)
            << kind;
    EXPECT_EQ(popover->width(), 300);
    const QImage image = test::grabAndSave(*popover, QStringLiteral("ClaudeUsagePopover"));
    // The five-hour bar at 79.5 % rounds to 80: drawn in the error colour.
    const QWidget *row = popover->findChild<QWidget *>(QStringLiteral("claudeUsageRow-fiveHour"));
    const QWidget *bar = row->findChild<QWidget *>(QStringLiteral("claudeUsageBar"));
    // Ten pixels from the left is inside the fill as long as the bar is wide enough: for the
    // context bar at 30 percent that means more than about 34 pixels.
    const QPoint inBar = bar->mapTo(popover, QPoint(10, bar->height() / 2));
    EXPECT_EQ(image.pixelColor(inBar).rgb(), stoneColor(StoneColor::error, *popover).rgb());
    const QWidget *contextBar = popover->findChild<QWidget *>(QStringLiteral("claudeUsageRow-context"))
                                    ->findChild<QWidget *>(QStringLiteral("claudeUsageBar"));
    EXPECT_EQ(image.pixelColor(contextBar->mapTo(popover, QPoint(10, 2))).rgb(),
        stoneColor(StoneColor::accent, *popover).rgb());

    chip.popover()->close();
    // Polled while events run, so the chip may notice the closed popover a little later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chip.isOpen(); }));

    int sheets = 0;
    ClaudeUsageChip::Inputs withSheet = chip.inputs();
    // With this callback set, a click calls it and leaves the popover closed, and the hint changes
    // to match.
    withSheet.openSheet = [&sheets] { ++sheets; };
    chip.setInputs(withSheet);
    EXPECT_EQ(chip.findChild<OneLineText *>()->text(), QStringLiteral("80%"));
    EXPECT_EQ(chip.hint(), QStringLiteral("Opens this thread’s Claude settings and usage"));
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(sheets, 1);
    EXPECT_FALSE(chip.isOpen());
}

TEST_F(ClaudeUsageChipTest, ThePopoverFootnoteExplainsAFullContext)
{
    // Built directly, without a chip or a shown window, since only its labels and rows are
    // examined.
    ClaudeUsagePopover popover(chipTestUsage(0.9, 0.1, 0.1));
    const auto *footnote = popover.findChild<QLabel *>(QStringLiteral("claudeUsageFootnote"));
    ASSERT_NE(footnote, nullptr);
    EXPECT_TRUE(footnote->text().contains(QStringLiteral("When the context fills")));
    // The footnote label found above is read again, so it must survive the change and only take
    // new text.
    popover.setUsage(ClaudeUsage{.now = chipTestNow});
    EXPECT_EQ(footnote->text(), QStringLiteral("From your Claude subscription."));
    // No events are pumped after setUsage, so the old rows must have left the popover by the time
    // it returns; a row merely waiting for deleteLater would still be found.
    EXPECT_EQ(popover.findChildren<QWidget *>(QStringLiteral("claudeUsageRow-context")).size(), 0);
}

TEST(ClaudePie, TheSliceFillsClockwiseFromTwelve)
{
    // The centre is (50, 50) and y grows downwards. A quarter therefore covers the top right,
    // which contains (70, 30) but neither (70, 70) nor (30, 30).
    const QRectF square(0, 0, 100, 100);
    EXPECT_TRUE(ClaudePie::slice(square, 0).isEmpty());
    const QPainterPath quarter = ClaudePie::slice(square, 0.25);
    EXPECT_TRUE(quarter.contains(QPointF(70, 30))) << "top right";
    EXPECT_FALSE(quarter.contains(QPointF(70, 70)));
    EXPECT_FALSE(quarter.contains(QPointF(30, 30)));
    const QPainterPath half = ClaudePie::slice(square, 0.5);
    EXPECT_TRUE(half.contains(QPointF(75, 50)));
    EXPECT_FALSE(half.contains(QPointF(25, 50)));
    // A whole turn has to give a full disc; an arc that ends where it began must not collapse into
    // an empty path.
    EXPECT_TRUE(ClaudePie::slice(square, 1).contains(QPointF(25, 50)));

    const test::AppTheme appTheme;
    ClaudePie pie;
    pie.setFraction(0.5);
    // Paints the window background behind the pie, so the open half has a known brightness to
    // compare with.
    pie.setAutoFillBackground(true);
    const QImage image = test::grabAndSave(pie, QStringLiteral("ClaudePie-half"));
    const int side = pie.width();
    const int background = qGray(stoneColor(StoneColor::background, ColorScheme::light).rgb());
    // The samples lie at three quarters and one quarter of the width, at mid height. The filled
    // one must be more than 100 grey levels darker than the background and the open one at most
    // about 30 darker, so neither depends on an exact colour.
    EXPECT_LT(qGray(image.pixel(side * 3 / 4, side / 2)), background - 100) << "right half filled";
    EXPECT_GT(qGray(image.pixel(side / 4, side / 2)), background - 30) << "left half open";
}

} // namespace
} // namespace quorell
