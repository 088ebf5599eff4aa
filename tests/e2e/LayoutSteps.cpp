/*
 * Carries out the steps of a test's person in whichever layout the window shows, finding widgets
 * and painted rows through Person by what they read or are called. Most steps ask
 * seesTheNarrowLayout first: the desktop branch uses the sidebar or toolbar, the narrow one
 * returns to the overview through openTheOverview and goes on from there. Steps that find a thread
 * on the overview share lookForOverviewRow, which wheels the page between polls until the row
 * comes into sight. Nothing is kept between calls, so each step judges the window afresh, and a
 * failed step hands its AssertionResult straight back to the caller.
 */
#include "tests/e2e/LayoutSteps.h"

#include "tests/e2e/Person.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace quorell::e2e {

namespace {

// The narrow overview's header: its switcher shows only at the overview.
bool seesTheOverviewHeader(const Person &person)
{
    return !person.seenNamed(QStringLiteral("Switch wyrle")).isEmpty();
}

// Narrows a list of seen widgets to the first one that sits inside the named area, so a word shown
// in several places can be tied to one of them. Null when none does.
QWidget *seenInside(const QList<QWidget *> &seen, const QString &area)
{
    for (QWidget *widget : seen) {
        if (Person::around(widget, area))
            return widget;
    }
    return nullptr;
}

// A row of the sidebar's thread lists, not of the overview's beside them.
SeenItem sidebarThreadRow(const Person &person, const QString &title)
{
    // Runs of whitespace collapse before comparing, so a title given as "Weekly  planning" matches
    // a row that reads "Weekly planning". The match is on the whole text and is case-sensitive.
    const QString wanted = title.simplified();
    for (const SeenItem &seen : person.seenItems()) {
        if (seen.text == wanted && !Person::around(seen.view, QStringLiteral("WyrleOverviewView")))
            return seen;
    }
    return {};
}

// The sidebar's item showing that text: the one furthest left (the page
// beside it may show the same word, as the overview's "Tasks" heading).
QWidget *sidebarItem(const Person &person, const QString &text)
{
    QWidget *leftmost = nullptr;
    for (QWidget *widget : person.seenWithText(text)) {
        // Both corners are mapped to window coordinates, because x() alone is relative to each
        // widget's own parent and could not be compared. On a tie the earlier widget stays.
        if (!leftmost
            || widget->mapTo(widget->window(), QPoint()).x() < leftmost->mapTo(leftmost->window(), QPoint()).x())
            leftmost = widget;
    }
    return leftmost;
}

// The scroll view of the overview page seen: what a person wheels.
QScrollArea *seenOverviewPage(const Person &person)
{
    // More than one overview page may exist in the window; the one whose viewport the person sees
    // is the one to wheel. Looking at direct children only keeps a scroll area nested deeper in
    // the page from being taken for the page's own.
    for (QWidget *page : person.window().findChildren<QWidget *>(QStringLiteral("WyrleOverviewView"))) {
        auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        if (scroll && person.sees(*scroll->viewport()))
            return scroll;
    }
    return nullptr;
}

testing::AssertionResult waitToSeeOverviewRow(Person &person, const QString &text, bool whole,
    std::chrono::milliseconds deadline)
{
    // The row is looked for only on the overview, so getting there comes first; a failure on the
    // way is returned as it is.
    if (auto back = openTheOverview(person); !back)
        return back;
    // The condition does more than look: each poll that finds nothing also wheels the page, so
    // repeated polling is what walks down a long overview.
    return person.waitUntil([&] { return bool(lookForOverviewRow(person, {text}, whole)); },
        QStringLiteral("the overview's row of \"") + text + u'"', deadline);
}

// Presses the overview's row of a thread that reads one of titles. The
// overview makes its rows again as a wyrle's threads and proposals come in
// (a proposal's title may come late), and the sections loaded after them
// push the rows down: the person looks for the row by what it reads each
// time they aim.
testing::AssertionResult pressOverviewRowOf(Person &person, const QStringList &titles,
    std::chrono::milliseconds deadline, Qt::MouseButton button)
{
    const QString what = QStringLiteral("the overview's row of \"") + titles.join(QStringLiteral("\" or \"")) + u'"';
    if (auto seen = person.waitUntil([&] { return bool(lookForOverviewRow(person, titles, true)); }, what, deadline);
        !seen)
        return seen;
    // The row is handed over as a lookup and not as a found item, since an item found by the wait
    // above may have moved or been rebuilt by the time of the click.
    return person.clickRow([&] { return lookForOverviewRow(person, titles, true); },
        titles.join(QStringLiteral("\" or \"")), button);
}

// Waits until the window shows the workspace in one of its layouts (it may
// still be signing in).
testing::AssertionResult waitForTheWorkspace(Person &person, std::chrono::milliseconds deadline)
{
    return person.waitUntil(
        [&] { return seesTheNarrowLayout(person) || !person.seenNamed(QStringLiteral("sidebar-column")).isEmpty(); },
        QStringLiteral("the workspace in either layout"), deadline);
}

} // namespace

SeenItem overviewThreadRow(const Person &person, const QString &text, bool whole)
{
    const QString wanted = text.simplified();
    for (const SeenItem &seen : person.seenItems()) {
        // A whole match compares the simplified title with the row's text alone. A partial match
        // takes the text as given and also accepts it in the row's description, so "plan" finds
        // "Weekly planning" as well as a row that only mentions it there.
        const bool shows = whole ? seen.text == wanted : seen.text.contains(text) || seen.description.contains(text);
        if (shows && Person::around(seen.view, QStringLiteral("WyrleOverviewView")))
            return seen;
    }
    return {};
}

SeenItem lookForOverviewRow(Person &person, const QStringList &texts, bool whole)
{
    // Texts are tried in order, so when rows for two of them are in sight the earlier text wins.
    for (const QString &text : texts) {
        if (const SeenItem row = overviewThreadRow(person, text, whole))
            return row;
    }
    QScrollArea *page = seenOverviewPage(person);
    if (!page)
        return {};
    const QScrollBar *bar = page->verticalScrollBar();
    // The page fits the window whole, so wheeling would reveal nothing more.
    if (bar->maximum() == bar->minimum())
        return {};
    // Negative notches go down, positive ones up. Back to the top takes the range divided by the
    // single step, plus one for the remainder the integer division drops: a range of 950 with a
    // step of 20 gives 47 + 1 = 48 notches. qMax keeps a step of zero from dividing by zero.
    // Either way the call ends without a row, and the next one looks at the page as it then
    // stands.
    if (bar->value() < bar->maximum())
        person.scroll(page->viewport(), -1);
    else
        person.scroll(page->viewport(), (bar->maximum() - bar->minimum()) / qMax(1, bar->singleStep()) + 1);
    return {};
}

// False means no tab bar is seen, which is also so before the workspace shows. A step that may run
// during sign-in has to wait for the workspace before it trusts this answer.
bool seesTheNarrowLayout(const Person &person)
{
    return !person.seenNamed(QStringLiteral("StoneTabBar")).isEmpty();
}

testing::AssertionResult openTheOverview(Person &person)
{
    if (!seesTheNarrowLayout(person))
        return person.click(QStringLiteral("Overview"));
    // Back leaves one page at a time; another tab shows its own pages.
    for (int step = 0; step < 8; ++step) {
        // Checked before anything is clicked, so a person already at the overview stays where they
        // are.
        if (seesTheOverviewHeader(person))
            return testing::AssertionSuccess();
        // Taken before the click: read afterwards, it could already hold the new page's texts, and
        // the wait below would see no change.
        const QStringList before = person.seenTexts();
        const QList<QWidget *> back = person.seenWithText(QStringLiteral("Back"));
        // Back goes first, as it leaves the page on top. Without one, the Wyrle tab is pressed,
        // looked for inside the tab bar because the same word may stand elsewhere on the page.
        QWidget *target = back.isEmpty()
            ? seenInside(person.seenWithText(QStringLiteral("Wyrle")), QStringLiteral("StoneTabBar"))
            : back.first();
        if (auto clicked = person.click(target); !clicked)
            return clicked;
        // One click need not reach the overview; any change in the texts seen is enough to go on
        // to the next step.
        if (auto moved = person.waitUntil([&] { return seesTheOverviewHeader(person) || person.seenTexts() != before; },
                QStringLiteral("the page under it"));
            !moved)
            return moved;
    }
    return testing::AssertionFailure() << "Back never led to the overview";
}

testing::AssertionResult openPlace(Person &person, const QString &place)
{
    if (!seesTheNarrowLayout(person))
        return person.click(sidebarItem(person, place));
    if (auto back = openTheOverview(person); !back)
        return back;
    // The tiles show only their symbols: a person finds them by name.
    QWidget *tile = nullptr;
    // The condition stores the tile as it finds it, so the click below gets the widget of the
    // successful poll. The tiles' row is required because another widget may bear the same name.
    if (auto seen = person.waitUntil(
            [&] { return (tile = seenInside(person.seenNamed(place), QStringLiteral("MobileChatsPlacesRow"))); },
            QStringLiteral("the overview's tile \"") + place + u'"');
        !seen)
        return seen;
    return person.click(tile);
}

testing::AssertionResult openTheWyrleSettings(Person &person)
{
    if (seesTheNarrowLayout(person)) {
        if (auto back = openTheOverview(person); !back)
            return back;
        return person.clickNamed(QStringLiteral("Wyrle Settings"));
    }
    // The toolbar offers them only while they are not shown.
    if (person.seenNamed(QStringLiteral("Wyrle Settings")).isEmpty())
        return testing::AssertionSuccess();
    return person.clickNamed(QStringLiteral("Wyrle Settings"));
}

testing::AssertionResult waitToSeeThreadListed(Person &person, const QString &title, std::chrono::milliseconds deadline)
{
    // The layout is asked only after this wait; during sign-in the missing tab bar would pass for
    // the desktop. This wait and the one for the row each get the full deadline, so together they
    // may take longer than it.
    if (auto shown = waitForTheWorkspace(person, deadline); !shown)
        return shown;
    if (seesTheNarrowLayout(person))
        return waitToSeeOverviewRow(person, title, true, deadline);
    return person.waitUntil([&] { return bool(sidebarThreadRow(person, title)); },
        QStringLiteral("the sidebar's row of \"") + title + u'"', deadline);
}

testing::AssertionResult waitToSeeThreadListedContaining(Person &person, const QString &part,
    std::chrono::milliseconds deadline)
{
    if (auto shown = waitForTheWorkspace(person, deadline); !shown)
        return shown;
    if (seesTheNarrowLayout(person))
        return waitToSeeOverviewRow(person, part, false, deadline);
    if (!person.waitToSeeItemContaining(part, deadline))
        return testing::AssertionFailure() << "no row holding \"" << part.toStdString() << "\" in the sidebar";
    return testing::AssertionSuccess();
}

testing::AssertionResult openThread(Person &person, const QString &title, std::chrono::milliseconds deadline)
{
    return openThreadListedAs(person, {title}, deadline);
}

testing::AssertionResult openThreadListedAs(Person &person, const QStringList &titles,
    std::chrono::milliseconds deadline)
{
    if (auto shown = waitForTheWorkspace(person, deadline); !shown)
        return shown;
    if (!seesTheNarrowLayout(person)) {
        const QString what = QStringLiteral("the sidebar's row of \"") + titles.join(QStringLiteral("\" or \"")) + u'"';
        SeenItem row;
        if (auto seen = person.waitUntil(
                [&] {
                    for (const QString &title : titles) {
                        // The assignment is meant: the row found is kept for the click after the
                        // wait. Earlier titles are preferred.
                        if ((row = sidebarThreadRow(person, title)))
                            return true;
                    }
                    return false;
                },
                what, deadline);
            !seen)
            return seen;
        return person.click(row);
    }
    if (auto back = openTheOverview(person); !back)
        return back;
    return pressOverviewRowOf(person, titles, deadline, Qt::LeftButton);
}

// Does not go to the overview itself: the caller must already have it in view.
testing::AssertionResult clickOverviewRow(Person &person, const QString &title, std::chrono::milliseconds deadline)
{
    return pressOverviewRowOf(person, {title}, deadline, Qt::LeftButton);
}

testing::AssertionResult chooseThreadAction(Person &person, const QString &title, const QString &action)
{
    // On the desktop the title plays no part: the action applies to the thread that is open, so
    // the caller opens the right one first.
    if (!seesTheNarrowLayout(person))
        return person.choose(QStringLiteral("Thread Actions"), action);
    if (auto back = openTheOverview(person); !back)
        return back;
    if (auto opened = openOverviewRowMenu(person, title); !opened)
        return opened;
    return person.click(action);
}

testing::AssertionResult openOverviewRowMenu(Person &person, const QString &title)
{
    if (auto pressed = pressOverviewRowOf(person, {title}, kSeeDeadline, Qt::RightButton); !pressed)
        return pressed;
    // Waits for the popup itself, so that an action clicked next finds the menu open.
    return person.waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
        QStringLiteral("the row's menu"));
}

QString listedDayOf(Person &person, const QString &title)
{
    // Both lists tell a screen reader the day first.
    const SeenItem row =
        seesTheNarrowLayout(person) ? lookForOverviewRow(person, {title}, true) : sidebarThreadRow(person, title);
    // The day is what stands before the first ", ": a description starting "14:05, " gives
    // "14:05". There is no waiting here, and in the narrow layout a miss wheels the page once and
    // returns empty, so a caller may have to ask again.
    return row ? row.description.section(QStringLiteral(", "), 0, 0) : QString();
}

testing::AssertionResult openThreadSearch(Person &person)
{
    if (!seesTheNarrowLayout(person))
        return person.clickNamed(QStringLiteral("Search threads"));
    if (auto back = openTheOverview(person); !back)
        return back;
    return person.click(QStringLiteral("Search threads"));
}

testing::AssertionResult startNewThread(Person &person)
{
    if (!seesTheNarrowLayout(person))
        return person.click(QStringLiteral("New Thread"));
    if (auto back = openTheOverview(person); !back)
        return back;
    return person.clickNamed(QStringLiteral("New Thread"));
}

testing::AssertionResult openTheWyrleSwitcher(Person &person)
{
    if (seesTheNarrowLayout(person)) {
        if (auto back = openTheOverview(person); !back)
            return back;
        return person.clickNamed(QStringLiteral("Switch wyrle"));
    }
    QWidget *switcher = nullptr;
    if (auto seen = person.waitUntil(
            [&] {
                switcher = nullptr;
                for (QWidget *named : person.seenContaining(QStringLiteral("Wyrle: "))) {
                    // The text searched for may turn up in other widgets too; the switcher is the
                    // one whose accessible name begins with it.
                    if (named->accessibleName().startsWith(QStringLiteral("Wyrle: ")))
                        switcher = named;
                }
                return switcher != nullptr;
            },
            QStringLiteral("the sidebar's wyrle switcher"));
        !seen)
        return seen;
    return person.click(switcher);
}

testing::AssertionResult switchToWyrle(Person &person, const QString &name)
{
    if (auto opened = openTheWyrleSwitcher(person); !opened)
        return opened;
    if (auto chosen = person.click(person.waitToSee(name)); !chosen)
        return chosen;
    // The click only asks for the switch; the step succeeds once the switcher reads the new name.
    return waitToSeeTheOpenWyrle(person, name);
}

testing::AssertionResult waitToSeeTheOpenWyrle(Person &person, const QString &name, std::chrono::milliseconds deadline)
{
    const QString switcher = QStringLiteral("Wyrle: ") + name;
    if (!seesTheNarrowLayout(person)) {
        if (!person.waitToSee(switcher, deadline))
            return testing::AssertionFailure() << name.toStdString() << " is not the wyrle open";
        return testing::AssertionSuccess();
    }
    // A wyrle may open on a page of its own (a new one on its settings),
    // shown a moment after the overview: the person goes back to the
    // overview whenever it has gone.
    if (auto open = person.waitUntil(
            [&] {
                if (!person.seenWithText(switcher).isEmpty())
                    return true;
                // The result is dropped on purpose: a failed way back only means this poll did not
                // succeed, and the next one tries again until the deadline.
                if (!seesTheOverviewHeader(person))
                    static_cast<void>(openTheOverview(person));
                return false;
            },
            switcher, deadline);
        !open)
        return testing::AssertionFailure() << name.toStdString() << " is not the wyrle open: " << open.message();
    return testing::AssertionSuccess();
}

} // namespace quorell::e2e
