/*
 * Checks the search status lines on a small page in a chosen appearance, finding the child widgets
 * by object name. A table runs the listed pairs of phase and fallback through text, palette
 * colour, visibility and accessible name, and a second test looks at the painted pixels in light
 * and dark. The last test changes phase, fallback and appearance on one living widget, so that
 * updating in place is covered as well as construction.
 */
#include "ui/shell/ThreadSearchStatusLines.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorell {
namespace {

const QString statusHelpLine =
    QStringLiteral("Searches titles and thread summaries. A thread with no summary yet matches by title.");

// The lines on a sidebar-wide page of the given appearance.
class StatusLinesHost
{
public:
    StatusLinesHost(ThreadSearchPhase phase, ThreadSearchFallback fallback, ColorScheme scheme)
        : appTheme(scheme)
    {
        page.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(12, 12, 12, 12);
        lines = new ThreadSearchStatusLines(phase, fallback, &page);
        layout->addWidget(lines);
        layout->addStretch();
        page.setFixedSize(280, 110);
        page.show();
    }

    // Declared before the page, so the theme is in place when the widgets are built and outlasts
    // them on destruction.
    test::AppTheme appTheme;
    QWidget page;
    ThreadSearchStatusLines *lines;

    // The name must belong to an existing QLabel, since the result of the lookup is dereferenced.
    const QLabel &label(const char *name) const { return *lines->findChild<QLabel *>(QString::fromLatin1(name)); }
    // Visibility is asked relative to the lines, so a child inside a hidden phase line counts as
    // hidden whatever the state of the page.
    bool shows(const char *name) const
    {
        return lines->findChild<QWidget *>(QString::fromLatin1(name))->isVisibleTo(lines);
    }
    QColor ink(const char *name) const { return label(name).palette().color(QPalette::WindowText); }
};

// Whether some pixel inside the child is within a few steps of the colour.
bool drawsInk(QWidget &page, const QWidget &child, const QColor &ink, int tolerance = 6)
{
    const QImage image = page.grab().toImage();
    // The child's rectangle in page coordinates; QRect's bottom and right are the last pixels
    // inside, hence the inclusive loops.
    const QRect area(child.mapTo(&page, QPoint()), child.size());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The largest channel difference decides. Ink (200, 40, 40) against a pixel (205, 38,
            // 46) differs by 5, 2 and 6, so it matches at the default tolerance of 6 but would not
            // at 5.
            if (std::max({std::abs(pixel.red() - ink.red()), std::abs(pixel.green() - ink.green()),
                    std::abs(pixel.blue() - ink.blue())})
                <= tolerance)
                return true;
        }
    }
    return false;
}

TEST(ThreadSearchStatusLines, PhaseLineByPhaseAndFallback)
{
    struct PhaseCase
    {
        const char *grab;
        ThreadSearchPhase phase;
        ThreadSearchFallback fallback;
        QString phaseText; // empty: no phase line
        bool progress;
        bool symbol;
        StoneColor ink;
    };
    // Failed pairs the symbol with the error colour, searching has the progress indicator, and too
    // long has neither. Idle and both done values have an empty text and so no phase line. The
    // fallback chooses the ending: titlesAndAgents gives “title and agent matches”, titles gives
    // “title matches”.
    const PhaseCase cases[] = {
        {"ThreadSearchStatusLinesFailed", ThreadSearchPhase::failed(), ThreadSearchFallback::titlesAndAgents,
            QStringLiteral("Couldn't search summaries. These are title and agent matches only."), false, true,
            StoneColor::error},
        {"ThreadSearchStatusLinesFailedTitles", ThreadSearchPhase::failed(), ThreadSearchFallback::titles,
            QStringLiteral("Couldn't search summaries. These are title matches only."), false, true, StoneColor::error},
        {"ThreadSearchStatusLinesTooLong", ThreadSearchPhase::tooLong(), ThreadSearchFallback::titles,
            QStringLiteral("Too long to search summaries. These are title matches only."), false, false,
            StoneColor::textTertiary},
        {"ThreadSearchStatusLinesSearching", ThreadSearchPhase::searching(), ThreadSearchFallback::titles,
            QStringLiteral("Looking in thread summaries"), true, false, StoneColor::textTertiary},
        {"ThreadSearchStatusLinesIdle", ThreadSearchPhase::idle(), ThreadSearchFallback::titlesAndAgents, {}, false,
            false, StoneColor::textTertiary},
        {"ThreadSearchStatusLinesDone", ThreadSearchPhase::done(false), ThreadSearchFallback::titles, {}, false, false,
            StoneColor::textTertiary},
        {"ThreadSearchStatusLinesFoundInSummaries", ThreadSearchPhase::done(true), ThreadSearchFallback::titles, {},
            false, false, StoneColor::textTertiary},
    };
    for (const PhaseCase &c : cases) {
        SCOPED_TRACE(c.grab);
        StatusLinesHost host(c.phase, c.fallback, ColorScheme::light);
        EXPECT_EQ(host.shows("threadSearchPhaseLine"), !c.phaseText.isEmpty());
        // With no phase line its parts have nothing to show, so the remaining columns of such a
        // row are not read.
        if (!c.phaseText.isEmpty()) {
            EXPECT_EQ(host.label("threadSearchPhaseText").text(), c.phaseText);
            EXPECT_EQ(host.ink("threadSearchPhaseText"), stoneColor(c.ink, ColorScheme::light));
            EXPECT_EQ(host.shows("threadSearchProgress"), c.progress);
            EXPECT_EQ(host.shows("threadSearchPhaseSymbol"), c.symbol);
        }
        EXPECT_TRUE(host.shows("threadSearchHelpLine"));
        EXPECT_EQ(host.label("threadSearchHelpLine").text(), statusHelpLine);
        EXPECT_EQ(host.ink("threadSearchHelpLine"), stoneColor(StoneColor::textSecondary, ColorScheme::light));
        // The phase comes first in the name, as in “Looking in thread summaries, Searches titles
        // and…”. With no phase text the name is the help line alone, without a leading comma.
        EXPECT_EQ(host.lines->accessibleName(),
            c.phaseText.isEmpty() ? statusHelpLine : c.phaseText + QStringLiteral(", ") + statusHelpLine);
        EXPECT_TRUE(test::saveGrab(host.page.grab().toImage(), QString::fromLatin1(c.grab)));
    }
}

TEST(ThreadSearchStatusLines, WarningSymbolAndTextDrawInTheErrorColourOfEitherAppearance)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        StatusLinesHost host(ThreadSearchPhase::failed(), ThreadSearchFallback::titlesAndAgents, scheme);
        const QColor error = stoneColor(StoneColor::error, scheme);
        // At the caption's size the symbol's strokes are about a pixel wide, and
        // antialiasing seldom covers a pixel whole.
        EXPECT_TRUE(drawsInk(host.page, host.label("threadSearchPhaseSymbol"), error, 16));
        EXPECT_TRUE(drawsInk(host.page, host.label("threadSearchPhaseText"), error));
        EXPECT_TRUE(
            drawsInk(host.page, host.label("threadSearchHelpLine"), stoneColor(StoneColor::textSecondary, scheme)));
        // The light picture of this same phase and fallback is already saved by the table test.
        if (scheme == ColorScheme::dark) {
            EXPECT_TRUE(
                test::saveGrab(host.page.grab().toImage(), QStringLiteral("ThreadSearchStatusLinesFailedDark")));
        }
    }
}

TEST(ThreadSearchStatusLines, FollowsPhaseAndAppearanceChanges)
{
    StatusLinesHost host(ThreadSearchPhase::searching(), ThreadSearchFallback::titles, ColorScheme::light);
    host.lines->setPhase(ThreadSearchPhase::tooLong());
    EXPECT_FALSE(host.shows("threadSearchProgress"));
    EXPECT_EQ(host.label("threadSearchPhaseText").text(),
        QStringLiteral("Too long to search summaries. These are title matches only."));
    // The phase is kept while the fallback changes, so just the ending of the sentence differs.
    host.lines->setFallback(ThreadSearchFallback::titlesAndAgents);
    EXPECT_EQ(host.label("threadSearchPhaseText").text(),
        QStringLiteral("Too long to search summaries. These are title and agent matches only."));
    host.lines->setPhase(ThreadSearchPhase::done(true));
    EXPECT_FALSE(host.shows("threadSearchPhaseLine"));

    // No event loop turn separates the change from the check, so the new colour has to be in the
    // palette as soon as setScheme returns.
    host.appTheme.setScheme(ColorScheme::dark);
    EXPECT_EQ(host.ink("threadSearchHelpLine"), stoneColor(StoneColor::textSecondary, ColorScheme::dark));
}

} // namespace
} // namespace quorell
