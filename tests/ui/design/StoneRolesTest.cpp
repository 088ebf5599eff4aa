/*
 * Checks that text and ground colours taken from stone roles follow the app's appearance, in the
 * picture a window draws and in its palette. Each case builds its window through a function that
 * runs after the theme is set, then the same live window is grabbed under light, dark and light
 * again. The picture gives two measures: the ink's contrast inside the text's rectangle, and the
 * ground's colour just outside it. A last test reads the palette directly, to see that giving one
 * role again leaves the others as they were.
 */
#include "ui/design/StoneRoles.h"

#include "tests/support/Async.h"
#include "tests/ui/InkContrast.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/StoneFill.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorell {
namespace {

// A window as a view builds it, with the text to read in it.
struct InkedWindow
{
    // Owns the whole widget tree. The label below is a child somewhere in it, so the raw pointer
    // is good only as long as this one holds the window.
    std::unique_ptr<QWidget> window;
    QLabel *text = nullptr;
};

// Puts the text in a column that fills the window and hands the same label back, so a case can
// build and remember it in one expression. The column's margins keep the label off the window's
// edge, which the ground sample needs.
QLabel *windowText(QWidget &window, QLabel *text)
{
    auto *column = new QVBoxLayout(&window);
    column->addWidget(text);
    window.resize(280, 80);
    return text;
}

// The text's part of the window's picture, and its ground's colour there.
struct SeenText
{
    qreal contrast;
    QColor ground;
};

// Maps the label's corner into the window, so a label nested in a page is found as well as a
// direct child. The ground is read two pixels up and left of that corner: a label at (20, 30) is
// sampled at (18, 28). The layout around the label must leave at least that much room, or the
// sample lands on another widget or outside the picture.
SeenText seenText(const InkedWindow &shown, const QString &name)
{
    const QImage window = test::grabAndSave(*shown.window, name);
    const QRect rect(shown.text->mapTo(shown.window.get(), QPoint()), shown.text->size());
    const QImage text = window.copy(rect);
    return {test::inkContrastIn(text), window.pixelColor(rect.topLeft() - QPoint(2, 2))};
}

TEST(StoneRoles, TextAndItsGroundFollowEachChangeOfAppearance)
{
    struct Case
    {
        const char *name;
        // A function rather than a ready widget, since the widgets have to be made while the
        // case's own theme is in force.
        std::function<InkedWindow()> make;
        StoneColor ground;
    };
    const Case cases[] = {
        {"a caption in the tertiary colour",
            [] {
                auto window = std::make_unique<QWidget>();
                window->setAutoFillBackground(true);
                QLabel *caption = windowText(*window,
                    plainTextLabel(QStringLiteral("Not used in any wyrle"), appFootnote(window.get()),
                        StoneColor::textTertiary, window.get()));
                return InkedWindow{std::move(window), caption};
            },
            StoneColor::background},
        {"a sheet's own ground",
            [] {
                auto sheet = std::make_unique<QDialog>();
                paintSheetBackground(*sheet);
                QLabel *title = windowText(*sheet, new QLabel(QStringLiteral("Add AI Connection"), sheet.get()));
                return InkedWindow{std::move(sheet), title};
            },
            StoneColor::background},
        {"a label on a page that fills its ground itself",
            [] {
                auto window = std::make_unique<QWidget>();
                auto *page = new QWidget(window.get());
                // The page fills itself while the window around it does not. The ground sample
                // falls in the page's own margin, not in the window's, so the expected colour is
                // the surface.
                fillWithStone(*page, StoneColor::surface);
                auto *pageColumn = new QVBoxLayout(page);
                auto *name = new QLabel(QStringLiteral("Mira Holt"), page);
                pageColumn->addWidget(name);
                auto *column = new QVBoxLayout(window.get());
                column->setContentsMargins(8, 8, 8, 8);
                column->addWidget(page);
                window->resize(280, 80);
                return InkedWindow{std::move(window), name};
            },
            StoneColor::surface},
        {"a secondary ink on the widget's own role",
            [] {
                auto window = std::make_unique<QWidget>();
                window->setAutoFillBackground(true);
                auto *header = new QLabel(QStringLiteral("Used in"), window.get());
                inkWithStone(*header, StoneColor::textSecondary);
                windowText(*window, header);
                return InkedWindow{std::move(window), header};
            },
            StoneColor::background},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the window, so it is destroyed after it and the widgets never outlive
        // the theme they were built under.
        test::AppTheme appTheme(ColorScheme::light);
        const InkedWindow shown = c.make();
        shown.window->show();
        // The second light pass catches a colour that changes once and then sticks, which light
        // and dark alone would let through.
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark, ColorScheme::light}) {
            appTheme.setScheme(scheme);
            // The change of scheme may reach the widgets through queued events; they are handled
            // before the picture is taken.
            test::pumpEvents();
            const SeenText seen = seenText(shown,
                QStringLiteral("StoneRoles-%1-%2")
                    .arg(QString::fromLatin1(c.name).replace(u' ', u'-'),
                        scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light")));
            EXPECT_GE(seen.contrast, 4.5) << (scheme == ColorScheme::dark ? "dark" : "light");
            EXPECT_TRUE(test::nearColor(seen.ground, stoneColor(c.ground, scheme))) << seen.ground.name().toStdString();
        }
    }
}

TEST(StoneRoles, ALaterColourForARoleReplacesTheFirstAndOtherRolesStay)
{
    test::AppTheme appTheme(ColorScheme::light);
    QWidget window;
    auto *line = new QLabel(QStringLiteral("Saved"), &window);
    inkWithStone(*line, StoneColor::textSecondary);
    setStoneRole(*line, QPalette::Link, StoneColor::accent);
    // WindowText now has its second colour, with Link set in between. After the switch to dark,
    // error must show and not the earlier textSecondary, while Link keeps accent.
    inkWithStone(*line, StoneColor::error);
    appTheme.setScheme(ColorScheme::dark);
    EXPECT_EQ(line->palette().color(QPalette::WindowText), stoneColor(StoneColor::error, ColorScheme::dark));
    EXPECT_EQ(line->palette().color(QPalette::Link), stoneColor(StoneColor::accent, ColorScheme::dark));
    EXPECT_EQ(line->palette().color(QPalette::Base), stoneColor(StoneColor::surface, ColorScheme::dark))
        << "a role never given follows the app's palette";
}

} // namespace
} // namespace quorell
