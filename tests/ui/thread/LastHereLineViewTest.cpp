/*
 * Checks the line telling a person when they were last here through its wording, its height and
 * the pixels it paints. A fake clock fixed at lastHereNow decides how a visit is worded, and
 * place() puts a view of the wanted width on a shared host. Heights are compared with the view's
 * own font metrics, so the expected numbers follow whichever font is in use.
 */
#include "ui/thread/LastHereLineView.h"

#include "tests/support/FakeClock.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QLocale>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A Wednesday, ten past midnight in UTC.
const QDateTime lastHereNow(QDate(2025, 3, 12), QTime(0, 10), Qt::UTC);

ChatViewModel::LastHereLine lastHereLine(const QDateTime &visit, std::optional<QString> whereItStands = std::nullopt)
{
    return {.lastVisit = visit, .whereItStands = std::move(whereItStands)};
}

// Rows holding anything but the background.
std::vector<int> lastHereInkRows(const QImage &image, const QColor &background)
{
    // Rows come out in rising order and once each, so front() is the topmost inked row and back()
    // the lowest. A blank image gives an empty list, which a caller must rule out before asking
    // for either.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!test::nearColor(image.pixelColor(x, y), background, 8)) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

class LastHereLineViewTest : public ::testing::Test
{
protected:
    // The theme is set before the view is built, and the view is made exactly as tall as
    // heightForWidth() asks. The host is reused, so a test that places several views deletes each
    // one before the next.
    LastHereLineView &place(ChatViewModel::LastHereLine line, int width, ColorScheme scheme = ColorScheme::light)
    {
        appTheme.setScheme(scheme);
        host.setAutoFillBackground(true);
        auto *view = new LastHereLineView(std::move(line), clock, &host);
        // Pins the date format, so that "March 7, 2024" reads the same whatever the machine's
        // locale.
        view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view->setGeometry(0, 0, width, view->heightForWidth(width));
        host.resize(view->size());
        view->show();
        host.show();
        return *view;
    }

    test::FakeClock clock{lastHereNow};
    test::AppTheme appTheme;
    // Declared last and so destroyed first, taking a view still on it away before the clock that
    // view was given.
    QWidget host;
};

TEST_F(LastHereLineViewTest, ASentenceOnlyWithoutASummaryAndOneLineOfSummaryHoweverLong)
{
    const QString longSummary = QStringLiteral("The deploy went out, the rollback plan is ready and three reviewers "
                                               "still have to look at the migration before Friday.");
    const struct
    {
        const char *name;
        std::optional<QString> whereItStands;
    } cases[] = {
        {"no summary", std::nullopt},
        {"a short summary", QStringLiteral("Deployed.")},
        {"a long summary", longSummary},
        {"a summary of several lines", QStringLiteral("First line\nSecond line\nThird line")},
    };
    // Filled by the first case, which therefore has to be the one without a summary; the later
    // cases are measured against it.
    std::optional<int> sentenceOnly;
    for (const auto &c : cases) {
        LastHereLineView &view = place(lastHereLine(lastHereNow.addDays(-1), c.whereItStands), 260);
        const int line = view.fontMetrics().height();
        if (!sentenceOnly) {
            sentenceOnly = view.height();
            // With a font 16 pixels high the sentence alone takes 12 + 16 = 28, and 26 to 30
            // passes.
            EXPECT_LE(std::abs(*sentenceOnly - 12 - line), 2) << "one line, padded above";
        } else {
            // A gap of 4 and one more line: 28 + 4 + 16 = 48 in the same example, for the long
            // summary and the three-line one alike.
            EXPECT_EQ(view.height(), *sentenceOnly + 4 + line) << c.name << ": one line of summary";
        }
        EXPECT_EQ(view.sentence(), QStringLiteral("You were last here yesterday.")) << c.name;
        const QImage image = view.grab().toImage();
        const std::vector<int> rows = lastHereInkRows(image, stoneColor(StoneColor::background, ColorScheme::light));
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_GE(rows.front(), 12) << c.name << ": padded above";
        if (c.whereItStands) {
            // Ink this low can only be the summary's, since the sentence ends at about 12 + line.
            EXPECT_GT(rows.back(), 12 + line + 4) << c.name << ": the summary is drawn";
        }
        delete &view;
    }
}

TEST_F(LastHereLineViewTest, TheSentenceWrapsWhereTheWidthIsTooSmall)
{
    LastHereLineView &view =
        place(lastHereLine(QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC), QStringLiteral("Deployed.")), 90);
    const int line = view.fontMetrics().height();
    EXPECT_EQ(view.sentence(), QStringLiteral("You were last here on March 7, 2024."));
    // Room for two lines of sentence, the gap and the summary; at 16 pixels a line that is 12 + 32
    // + 4 + 16 = 64, and the view has to be taller still.
    EXPECT_GT(view.height(), 12 + 2 * line + 4 + line);
}

TEST_F(LastHereLineViewTest, FaintTextAtTheLeadingEdgeInBothAppearances)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        LastHereLineView &view =
            place(lastHereLine(lastHereNow.addDays(-3), QStringLiteral("The deploy went out.")), 320, scheme);
        const QImage image = test::grabAndSave(host,
            scheme == ColorScheme::dark ? QStringLiteral("LastHereLineView-dark")
                                        : QStringLiteral("LastHereLineView-light"));
        // At a ratio of 1 an image column is a widget column, which the limit of 2 below relies
        // on.
        ASSERT_EQ(image.devicePixelRatio(), 1);
        const QColor behind = stoneColor(StoneColor::background, scheme);
        const QColor ink = stoneColor(StoneColor::textTertiary, scheme);
        // Starts past the last column, so a picture without any ink fails the check instead of
        // passing it.
        int firstInkColumn = image.width();
        bool tertiaryInk = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (!test::nearColor(pixel, behind, 8))
                    firstInkColumn = std::min(firstInkColumn, x);
                // One pixel near the text colour is enough, because smoothed glyph edges blend
                // into the background and match neither colour.
                tertiaryInk = tertiaryInk || test::nearColor(pixel, ink, 12);
            }
        }
        EXPECT_LE(firstInkColumn, 2);
        EXPECT_TRUE(tertiaryInk);
        delete &view;
    }
}

TEST_F(LastHereLineViewTest, ReadAsOneElementAndWorkedOutAgainWhenDrawn)
{
    // Five minutes before ten past midnight is 00:05, still the same day, hence "earlier today".
    LastHereLineView &view = place(lastHereLine(lastHereNow.addSecs(-300)), 320);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("You were last here earlier today."));

    const QImage before = view.grab().toImage();
    const int sentenceOnly = view.heightForWidth(320);
    // The visit stays at 00:05 on March 12 while the clock moves to 00:10 on March 13, so the
    // clock alone turns the wording into "yesterday". The same accessible interface is asked again
    // and has to give the new name.
    clock.advance(std::chrono::hours(24));
    view.setLine(lastHereLine(lastHereNow.addSecs(-300), QStringLiteral("The deploy went out.")));
    EXPECT_EQ(accessible->text(QAccessible::Name),
        QStringLiteral("You were last here yesterday. The deploy went out."));
    EXPECT_EQ(view.heightForWidth(320), sentenceOnly + 4 + view.fontMetrics().height());
    EXPECT_NE(view.grab().toImage(), before);
}

} // namespace
} // namespace quorell
