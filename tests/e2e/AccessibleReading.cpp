/*
 * Two kinds of check share this code. One presses Tab or Shift+Tab as the person would, records
 * each stop with the rectangle it was seen in, and judges the walk afterwards. The other asks Qt's
 * accessible interfaces for roles, names and text without pressing anything. The checks gather
 * their offenders into a list where several can fail, so one failed assertion names them together.
 * The Tab check moves the real focus, so it leaves the window in a different state from the
 * reading checks.
 */
#include "tests/e2e/AccessibleReading.h"

#include "tests/e2e/Person.h"
#include "tests/support/AccessibleTree.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <string>

namespace quorell::e2e {

namespace {

// Presses of Tab a widget may keep the focus for, moving inside itself (a
// text's links); more, and it holds the keyboard.
constexpr int kTabPressesWithin = 10;

// Qt caches the interface and owns it, so callers must not delete it. It can be null, and the
// callers here test for that before use.
QAccessibleInterface *accessibleOf(QWidget &widget)
{
    return QAccessible::queryAccessibleInterface(&widget);
}

// The window the keys go to: a dialog or the Settings window in front, else
// the person's own.
QWidget &frontWindow(Person &person)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return *modal;
    // No window of the application may be active, and then this is null and the person's own
    // window is taken.
    if (QWidget *active = QApplication::activeWindow())
        return *active;
    return person.window();
}

// Starts from whatever has the focus and ends in one of four ways: back at the first stop
// (returned), held by one widget (heldAt), out of presses, or with no stops when nothing takes the
// focus. With stops A, B and C, the presses land on B, C and A, so the third press sets returned
// and the list stays A, B, C.
TabWalk walkTheFocus(Person &person, bool forward, int limit)
{
    TabWalk walk;
    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    const auto press = [&] {
        if (forward)
            person.press(Qt::Key_Tab);
        else
            person.press(Qt::Key_Backtab, Qt::ShiftModifier);
    };
    if (!person.focus())
        press();
    // Held by QPointer because a press can make the window destroy widgets; the pointer then turns
    // null instead of dangling.
    const QPointer<QWidget> start = person.focus();
    if (!start)
        return walk;
    walk.stops.append(start);
    walk.seenAt.append(person.seenRect(*start));
    int stays = 0;
    for (int presses = 0; presses < limit; ++presses) {
        press();
        QWidget *now = person.focus();
        const QPointer<QWidget> last = walk.stops.last();
        // The second condition keeps a first stop that merely holds on to Tab from counting as a
        // full round. It also means a returned walk has at least two stops.
        if (now == start && now != last) {
            walk.returned = true;
            return walk;
        }
        // A text's links take Tab one by one before it lets the focus go.
        if (now == last) {
            // Counts presses in a row that leave the focus where it is: nine and then a move is
            // fine, the tenth ends the walk.
            if (++stays == kTabPressesWithin) {
                walk.heldAt = now;
                return walk;
            }
            continue;
        }
        stays = 0;
        walk.stops.append(now);
        // Losing the focus is recorded too, as a null stop with an empty rectangle, so that stops
        // and seenAt keep the same length and can be read by one index.
        walk.seenAt.append(now ? person.seenRect(*now) : QRect());
    }
    return walk;
}

// Tab goes back against the reading: to a stop wholly above the last one in
// its column, or wholly before it on its line.
bool goesBack(const QRect &from, const QRect &to)
{
    // A stop that was not seen has no place on the page, so a step to or from it is not judged.
    if (from.isEmpty() || to.isEmpty())
        return false;
    // QRect's right() and bottom() lie inside the rectangle, hence <= for overlap. From a stop at
    // y 100 to 119 to one at y 40 to 59 with shared x, 59 < 100 makes it a step back. A step up to
    // a column beside it shares neither x nor y and is allowed.
    const bool sameColumn = to.left() <= from.right() && from.left() <= to.right();
    const bool sameLine = to.top() <= from.bottom() && from.top() <= to.bottom();
    return (sameColumn && to.bottom() < from.top()) || (sameLine && to.right() < from.left());
}

QString describeAll(const QList<QWidget *> &widgets)
{
    QStringList described;
    for (const QWidget *widget : widgets)
        described.append(Person::describe(widget));
    return described.join(QStringLiteral("\n  "));
}

// The heading's own text, as a person reads it on screen.
QString shownHeadingText(const QObject *object)
{
    // An empty result means there is no exact text to compare, not that the heading is blank. That
    // covers objects that are not labels, labels given their own accessible name, and labels not
    // set to plain text, QLabel's default AutoText among them.
    const auto *label = qobject_cast<const QLabel *>(object);
    if (!label || !label->accessibleName().isEmpty())
        return {};
    return label->textFormat() == Qt::PlainText ? label->text() : QString();
}

} // namespace

TabWalk walkWithTab(Person &person, int limit)
{
    return walkTheFocus(person, true, limit);
}

QList<QWidget *> tabStopsOf(const QWidget &window)
{
    QList<QWidget *> stops;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // The window() test leaves out child dialogs, which are windows of their own. TabFocus is
        // one bit of the policy, so StrongFocus passes and ClickFocus does not. A widget with a
        // focus proxy hands the focus on, and the proxy is listed instead if it qualifies itself.
        if (widget->window() == &window && widget->isVisibleTo(&window) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy())
            stops.append(widget);
    }
    return stops;
}

testing::AssertionResult tabGoesRoundTheWindow(Person &person)
{
    QWidget &window = frontWindow(person);
    // Taken before the walk, because moving the focus may show, hide or disable controls.
    const QList<QWidget *> before = tabStopsOf(window);
    const TabWalk forward = walkWithTab(person);
    if (!forward.returned) {
        return testing::AssertionFailure()
            << (forward.heldAt ? "Tab stays on " + Person::describe(forward.heldAt).toStdString()
                               : "Tab never comes back to where it began, after " + std::to_string(forward.stops.size())
                           + " stops");
    }
    QList<QWidget *> passed;
    for (const QPointer<QWidget> &stop : forward.stops) {
        if (stop)
            passed.append(stop);
    }
    const QList<QWidget *> after = tabStopsOf(window);
    QList<QWidget *> missed;
    for (QWidget *stop : before) {
        // A control counts as missed only if it is still a Tab stop after the walk. The pointers
        // from before may be stale by now, so they are only compared until they are found in the
        // fresh list.
        if (after.contains(stop) && !passed.contains(stop))
            missed.append(stop);
    }
    if (!missed.isEmpty()) {
        return testing::AssertionFailure() << "Tab never reaches " << missed.size() << " of " << before.size()
                                           << " controls:\n  " << describeAll(missed).toStdString();
    }
    QList<QWidget *> unnamed;
    for (QWidget *stop : passed) {
        // A widget with no accessible interface gives an empty name and so is reported here as
        // well.
        if (accessibleName(*stop).trimmed().isEmpty())
            unnamed.append(stop);
    }
    if (!unnamed.isEmpty()) {
        return testing::AssertionFailure()
            << "Tab stops without a name for a screen reader:\n  " << describeAll(unnamed).toStdString();
    }
    // Round the window once, from its last stop to its first, Tab may go
    // back up; anywhere else the keyboard would jump about the page.
    QStringList backs;
    const qsizetype count = forward.stops.size();
    for (qsizetype at = 0; at < count; ++at) {
        // The remainder closes the ring: with three stops the pairs are 0 to 1, 1 to 2 and 2 to 0.
        // The walk can begin halfway down the page, so the one permitted step up may fall anywhere
        // in the list.
        const qsizetype next = (at + 1) % count;
        if (goesBack(forward.seenAt[at], forward.seenAt[next])) {
            backs.append(Person::describe(forward.stops[at]) + QStringLiteral(" → ")
                + Person::describe(forward.stops[next]));
        }
    }
    if (backs.size() > 1) {
        return testing::AssertionFailure() << "Tab goes back up the page " << backs.size() << " times:\n  "
                                           << backs.join(QStringLiteral("\n  ")).toStdString();
    }
    // Starts from the first stop, where the forward walk ended. Only the return is checked, not
    // the order or the set of stops.
    const TabWalk backward = walkTheFocus(person, false, 400);
    if (!backward.returned) {
        return testing::AssertionFailure()
            << (backward.heldAt ? "Shift+Tab stays on " + Person::describe(backward.heldAt).toStdString()
                                : std::string("Shift+Tab never comes back to where it began"));
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult everyHeadingIsNamed(QWidget &window)
{
    QStringList unnamed;
    for (QAccessibleInterface *face : test::accessibleDescendants(window)) {
        if (face->role() != QAccessible::Heading || face->state().invisible)
            continue;
        const QString name = face->text(QAccessible::Name);
        const QString shown = shownHeadingText(face->object());
        // A name is always required; it must equal the shown text exactly only where that text is
        // known.
        if (name.trimmed().isEmpty() || (!shown.isEmpty() && name != shown)) {
            unnamed.append(QStringLiteral("\"%1\" read as \"%2\"").arg(shown, name));
        }
    }
    if (!unnamed.isEmpty())
        return testing::AssertionFailure()
            << "headings not named by their text: " << unnamed.join(QStringLiteral(", ")).toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult readsAsHeading(QWidget &text)
{
    QAccessibleInterface *face = accessibleOf(text);
    // The message gives -1 as the role when there is no interface at all.
    if (!face || face->role() != QAccessible::Heading)
        return testing::AssertionFailure() << Person::describe(&text).toStdString() << " reads with the role "
                                           << (face ? int(face->role()) : -1) << ", not as a heading";
    const QString shown = shownHeadingText(&text);
    if (face->text(QAccessible::Name).trimmed().isEmpty()
        || (!shown.isEmpty() && face->text(QAccessible::Name) != shown))
        return testing::AssertionFailure() << "the heading \"" << shown.toStdString() << "\" reads as \""
                                           << face->text(QAccessible::Name).toStdString() << "\"";
    return testing::AssertionSuccess();
}

testing::AssertionResult noEmptyTextIn(QWidget &area)
{
    QList<QWidget *> empty;
    for (QAccessibleInterface *face : test::accessibleDescendants(area)) {
        if (face->role() != QAccessible::StaticText || face->state().invisible
            || !face->text(QAccessible::Name).trimmed().isEmpty())
            continue;
        // Accessible elements that are not widgets are passed over, since the report describes
        // widgets.
        if (auto *widget = qobject_cast<QWidget *>(face->object()))
            empty.append(widget);
    }
    if (!empty.isEmpty())
        return testing::AssertionFailure()
            << empty.size() << " empty texts are read:\n  " << describeAll(empty).toStdString();
    return testing::AssertionSuccess();
}

// An empty list of parts succeeds.
testing::AssertionResult reachesAccessibly(QWidget &container, const QList<QWidget *> &parts)
{
    QList<QWidget *> unreached;
    for (QWidget *part : parts) {
        if (!test::reachesAccessibly(container, *part))
            unreached.append(part);
    }
    if (!unreached.isEmpty())
        return testing::AssertionFailure()
            << "a screen reader never reaches, inside " << Person::describe(&container).toStdString() << ":\n  "
            << describeAll(unreached).toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult readsAsAWindow(QWidget &window)
{
    QAccessibleInterface *face = accessibleOf(window);
    if (!face)
        return testing::AssertionFailure() << "no accessible interface";
    const QAccessible::Role role = face->role();
    if (role != QAccessible::Window && role != QAccessible::Dialog)
        return testing::AssertionFailure()
            << Person::describe(&window).toStdString() << " reads with the role " << int(role);
    if (face->text(QAccessible::Name) != window.windowTitle())
        return testing::AssertionFailure()
            << "the window reads as \"" << face->text(QAccessible::Name).toStdString() << "\"";
    return testing::AssertionSuccess();
}

QString accessibleName(QWidget &widget)
{
    QAccessibleInterface *face = accessibleOf(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The parts keep a fixed order: name, description, value, text. A slider named "Volume" with no
// description and a value of 40 reads "Volume, 40".
QString accessibleReading(QWidget &widget)
{
    QAccessibleInterface *face = accessibleOf(widget);
    if (!face)
        return {};
    QStringList heard{face->text(QAccessible::Name), face->text(QAccessible::Description)};
    if (QAccessibleValueInterface *value = face->valueInterface())
        heard.append(value->currentValue().toString());
    if (QAccessibleTextInterface *text = face->textInterface())
        heard.append(text->text(0, text->characterCount()));
    // Empty parts go before the join, or they would leave stray commas.
    heard.removeAll(QString());
    return heard.join(QStringLiteral(", "));
}

} // namespace quorell::e2e
