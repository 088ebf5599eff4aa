#pragma once

#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QWidget>

#include <optional>

class QWindow;

namespace quorell::e2e {
class LookChecks;
class Screen;
} // namespace quorell::e2e

#include "tests/e2e/WaitDeadlines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace quorell::e2e {

using namespace std::chrono_literals;

// One row of an item view (a list, a table) as a person sees it: an item
// view paints its rows, which are no widgets of their own. Its display text,
// and what it tells a screen reader of the rest it paints (its accessible
// description); where it is seen is asked of the person (seenRect), as the
// row may move.
struct SeenItem
{
    QPointer<QAbstractItemView> view;
    QPersistentModelIndex index;
    QString text;
    QString description;

    explicit operator bool() const { return view && index.isValid(); }
};

// What a person sees of one top-level window and what they can do to it.
// They see a widget when it is shown and some of it lies inside every
// widget around it, the window and the scroll views included; they find it
// by the text it shows (see shownText), or an icon by the tooltip it
// explains itself with. They press at the centre of what they see of it,
// through the window, so Qt's own hit test picks what receives the press,
// and only after checking that nothing lies over it there and that it held
// still under the pointer (the app runs while the hand moves); they type into
// whatever has the focus. Each look at the window is saved as a named
// picture for a person to check afterwards. The rows of item views are seen
// the same way (SeenItem): a text seen is a widget's or a row's.
class Person
{
public:
    // Pictures go to shotsFolder, numbered in the order taken; every look
    // runs the road's checks.
    Person(QWidget &window, QString shotsFolder, LookChecks &checks);

    QWidget &window() const { return *m_window; }
    // Where the person's hand last left the pointer in the window, in its
    // coordinates: where a press would land now, whatever has moved since.
    // None while it rests in another window (a menu, a sheet).
    std::optional<QPoint> pointer() const;

    // The part of the widget a person can see, in the window's coordinates;
    // empty when it is hidden, covered by its parents' edges or scrolled away.
    QRect seenRect(const QWidget &widget) const;
    bool sees(const QWidget &widget) const { return !seenRect(widget).isEmpty(); }
    // Its last line is seen: nothing of its end is scrolled or clipped away.
    bool seesEndOf(const QWidget &widget) const;
    // The page's scroll view the widget lies in (the outermost one) shows
    // the end of what it scrolls.
    bool seesEndOfScrollAround(const QWidget &widget) const;

    // Drawn at full strength: no fade (an arriving or leaving card) dims it.
    bool seesFully(const QWidget &widget) const;

    // The widgets seen showing exactly text (whitespace folded), innermost
    // first; and those whose text holds part.
    QList<QWidget *> seenWithText(const QString &text) const;
    QList<QWidget *> seenContaining(const QString &part) const;
    // The one of them lowest on screen: the newest of a conversation.
    QPointer<QWidget> lowestSeenContaining(const QString &part) const;
    // The texts shown that hold part, seen or scrolled away, each once (a
    // widget whose child shows it too is not counted again).
    int countShowing(const QString &part) const;
    // Of those, the one lowest in its window, seen or not.
    QWidget *lowestShowing(const QString &part) const;
    // Those inside one area (a card, a dialog).
    QList<QWidget *> seenWithTextInside(const QWidget &area, const QString &text) const;
    // The widget draws a frame a person can tell from what lies around it
    // (a field's box): its edge, as painted in the window, differs from the
    // pixels just outside it.
    bool seesFrameOf(const QWidget &widget);
    // The texts seen that lie under the overlay (covered by it), outside it.
    QStringList textsCoveredBy(const QWidget &overlay) const;
    // The nearest widget around inner with that object or class name: "the
    // card" a text stands on.
    static QWidget *around(QWidget *inner, const QString &name);
    // The seen widget whose tooltip or accessible name is name (icon buttons).
    QList<QWidget *> seenNamed(const QString &name) const;
    // Every text seen, in reading order (top to bottom, then left to right).
    QStringList seenTexts() const;
    // How well the text stands out from what it is drawn on, as painted in
    // the window: the contrast ratio of its ink to its ground (1 to 21).
    qreal contrastOf(const QWidget &text) const;
    // How tall what the widget draws stands, in logical pixels: from its
    // topmost to its lowest ink (a line of text, or two when it wraps).
    int inkHeightOf(const QWidget &widget) const;
    bool seesText(const QString &text) const { return !seenWithText(text).isEmpty() || seenItem(text); }
    bool seesTextContaining(const QString &part) const
    {
        return !seenContaining(part).isEmpty() || seenItemContaining(part);
    }

    // Every row of every item view seen, in reading order: those whose
    // rectangle lies partly inside what is seen of their view.
    QList<SeenItem> seenItems() const;
    // The first seen row whose display text is text (whitespace folded), or
    // none; and the first whose display text or description holds part.
    SeenItem seenItem(const QString &text) const;
    SeenItem seenItemContaining(const QString &part) const;
    SeenItem waitToSeeItem(const QString &text, std::chrono::milliseconds deadline = kSeeDeadline);
    SeenItem waitToSeeItemContaining(const QString &part, std::chrono::milliseconds deadline = kSeeDeadline);
    // The part of the row seen now, in the window's coordinates; empty when
    // it is gone, hidden or scrolled away.
    QRect seenRect(const SeenItem &item) const;
    // How well the texts in that part of the window stand out from their ground.
    qreal contrastOf(const QRect &area) const;
    // The same for a part of the widget, in its coordinates, in its own window.
    qreal contrastOf(const QWidget &widget, const QRect &part) const;
    // How well the frame drawn along the edge of box (in the widget's
    // coordinates) stands out from what is painted just outside it, as
    // painted in its window: the contrast ratio of its weakest side (1 to 21).
    qreal frameContrastOf(const QWidget &widget, const QRect &box) const;

    // Waits, the app running, until the text is seen, fully drawn; its
    // innermost widget.
    // Held weakly: what a person saw may be gone by the time they act on it.
    QPointer<QWidget> waitToSee(const QString &text, std::chrono::milliseconds deadline = kSeeDeadline);
    QPointer<QWidget> waitToSeeContaining(const QString &part, std::chrono::milliseconds deadline = kSeeDeadline);
    // Waits until the first of what seen() lists is seen fully drawn.
    QPointer<QWidget> waitToSeeAmong(const std::function<QList<QWidget *>()> &seen, const QString &what,
        std::chrono::milliseconds deadline = kSeeDeadline);
    // Waits until the condition holds, the app running.
    // A miss saves a picture of what was seen instead.
    testing::AssertionResult waitUntil(const std::function<bool()> &condition, const QString &what,
        std::chrono::milliseconds deadline = kSeeDeadline);
    // Whether a spinner turns in the area, seen or scrolled away.
    bool seesLoadingIn(const QWidget &area) const;
    // Waits until nothing in the area is still loading (no spinner turns in
    // it, seen or scrolled away), as a person lets a page fill in before
    // they look down it for what lies below what loads.
    testing::AssertionResult waitUntilLoaded(const QWidget &area);

    // Presses and releases the left button at the centre of what is seen of
    // the widget, once the widget is seen and is what lies at that point.
    testing::AssertionResult click(QWidget *target);
    // The same at the centre of what is seen of a row, once nothing lies over it there.
    testing::AssertionResult click(const SeenItem &item);
    // The same for the one widget seen with that text, waiting for it.
    testing::AssertionResult click(const QString &text);
    testing::AssertionResult clickNamed(const QString &name);
    // Opens the menu of the control showing button (a title of the window's
    // menu bar too) and chooses item from it, whether the menu runs a loop
    // of its own (a tool button's) or not.
    testing::AssertionResult choose(const QString &button, const QString &item);
    // The same for a button found otherwise (by its name: its title may also
    // be shown elsewhere).
    testing::AssertionResult choose(QWidget *button, const QString &item);
    testing::AssertionResult doubleClick(QWidget *target);
    testing::AssertionResult rightClick(QWidget *target);
    // The same with the right button at the centre of what is seen of a row.
    testing::AssertionResult rightClick(const SeenItem &item);
    // Clicks the row find gives, found again each time the person looks: a
    // list made again meanwhile holds it at another index.
    testing::AssertionResult clickRow(const std::function<SeenItem()> &find, const QString &text,
        Qt::MouseButton button = Qt::LeftButton);

    // Turns the mouse wheel over the middle of what is seen of the widget,
    // by whole notches (positive: towards the top).
    testing::AssertionResult scroll(QWidget *over, int notches);
    // The same sideways, as a tilted wheel or a touchpad does (positive:
    // towards the left).
    testing::AssertionResult scrollSideways(QWidget *over, int notches);
    // Turns the wheel a notch at a time until the condition holds or no
    // scroll view around over moves any further.
    testing::AssertionResult scrollUntil(QWidget *over, int direction, const std::function<bool()> &condition,
        const QString &what);

    // Drags the window's edge until it is the size asked, as far as the
    // window manager lets it: within the least and greatest size the window
    // gives it, through the window's own handle.
    void resizeWindow(QSize size);

    // Types text into whatever has the focus, key by key.
    void type(const QString &text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A shortcut as the keys are written, e.g. "Ctrl+W".
    void press(const QKeySequence &keys);

    QWidget *focus() const;
    // The widget, or a widget inside it, has the keyboard focus.
    bool hasFocusIn(const QWidget &widget) const;

    // Saves what the window shows now as "<number>-<name>.png", and fails
    // the test when what it reads is untrue on this computer (another
    // system's keys or services) or any of the road's checks finds a fault
    // a person would notice (LookChecks).
    void look(const QString &name);
    // Looks once more with the app in its other appearance, which
    // setAppearance switches to (true) and back (false): only how well the
    // screen reads is checked there.
    void lookInTheOtherAppearance(const std::function<void(bool other)> &setAppearance);
    LookChecks &checks() const { return m_checks; }

    // What a failed check says of a widget: its class, name and text.
    static QString describe(const QWidget *widget);

private:
    testing::AssertionResult reachable(QWidget *target, QPoint &at) const;
    testing::AssertionResult reachable(const SeenItem &item, QPoint &at) const;
    // Where in which window a press reaches the target now, or why it cannot.
    using Aim = std::function<testing::AssertionResult(QWindow *&window, QPoint &at)>;
    // The centre of what is seen of the widget.
    Aim aimAt(QWidget *target) const;
    // Moves the pointer to where aim finds the target, and after it while the
    // app moves it away: where a press reaches it now.
    testing::AssertionResult pointAt(const Aim &aim, QWindow *&window, QPoint &at);
    // Makes the window the active one before a press in it, as a window
    // manager does.
    static void bringToTheFront(QWindow *window);
    // One turn of the wheel by delta (in eighths of a degree) over the widget.
    testing::AssertionResult turnWheel(QWidget *over, QPoint delta);
    // Presses the control aim finds and chooses item from the menu it opens.
    testing::AssertionResult chooseFromMenuAt(const Aim &aim, const QString &button, const QString &item);
    // The window the keys go to.
    QWindow *keyboardWindow() const;
    QList<QWidget *> seenWhere(const std::function<bool(const QWidget &)> &matches) const;
    // What is painted of the widget where it is seen.
    QImage pictureOf(const QWidget &widget) const;
    SeenItem waitToSeeItemWhere(const std::function<SeenItem()> &seen, const QString &what,
        std::chrono::milliseconds deadline);

    // Saves the screen's picture as the next numbered shot; its file name.
    QString save(const Screen &screen, const QString &name);

    QPointer<QWidget> m_window;
    QString m_shotsFolder;
    LookChecks &m_checks;
    int m_shots = 0;
    QPointer<QWindow> m_pointerWindow;
    QPoint m_pointer;
    // Where the last click's press and release went, told when a wait fails.
    QString m_lastClick;
};

} // namespace quorell::e2e
