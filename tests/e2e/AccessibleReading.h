#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell::e2e {

class Person;

// What a screen reader or a keyboard user meets in a window, read through
// the same accessible interfaces Qt hands to AT-SPI. Each check looks at
// what is shown now, so a road can run it after any step.

// Where Tab took the focus, from where it stood, each stop once, and where
// each was seen as the focus reached it (empty where it was not seen).
struct TabWalk
{
    QList<QPointer<QWidget>> stops;
    QList<QRect> seenAt;
    // The next Tab came back to the first stop.
    bool returned = false;
    // Where Tab left the focus, press after press (typed into it, say).
    QPointer<QWidget> heldAt;
};

// Presses Tab in the window in front until the focus comes back to where it
// began or stays put, at most `limit` times.
TabWalk walkWithTab(Person &person, int limit = 400);

// The window's enabled, shown widgets that Qt's own rules make Tab stops.
QList<QWidget *> tabStopsOf(const QWidget &window);

// Tab goes round the window in front: it comes back to where it began, it
// passes every Tab stop the window shows, every stop is named for a screen
// reader, it goes down the page as a person reads (back up only once, from
// the last stop to the first) and Shift+Tab comes round too.
testing::AssertionResult tabGoesRoundTheWindow(Person &person);

// Every heading a screen reader finds in the window is named by its text.
testing::AssertionResult everyHeadingIsNamed(QWidget &window);

// The text reads as a heading named by what it shows.
testing::AssertionResult readsAsHeading(QWidget &text);

// No shown text inside the area reads as an empty element.
testing::AssertionResult noEmptyTextIn(QWidget &area);

// A screen reader walking down from the container reaches each part.
testing::AssertionResult reachesAccessibly(QWidget &container, const QList<QWidget *> &parts);

// The window reads as a window or a dialog, named by its title.
testing::AssertionResult readsAsAWindow(QWidget &window);

// The name a screen reader gives the widget.
QString accessibleName(QWidget &widget);

// What a screen reader hears of the widget over AT-SPI, those given joined
// by ", ": its name and description, and the value or the text where it has
// an interface for them. A value text alone (QAccessible::Value) never
// reaches AT-SPI.
QString accessibleReading(QWidget &widget);

} // namespace quorell::e2e
