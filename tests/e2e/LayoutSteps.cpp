#include "tests/e2e/LayoutSteps.h"

#include "tests/e2e/Person.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace quorell::e2e {

namespace {

using namespace std::chrono_literals;

// The narrow overview's header: its switcher shows only at the overview.
bool seesTheOverviewHeader(const Person &person)
{
    return !person.seenNamed(QStringLiteral("Switch wyrle")).isEmpty();
}

QWidget *seenInside(const QList<QWidget *> &seen, const QString &area)
{
    for (QWidget *widget : seen) {
        if (Person::around(widget, area))
            return widget;
    }
    return nullptr;
}

// The overview's row of a thread: a button showing its title on the
// overview, or one with a text inside that holds part of it (its title, a
// search's excerpt).
QAbstractButton *overviewThreadRow(const Person &person, const QString &text, bool whole)
{
    for (QWidget *seen : whole ? person.seenWithText(text) : person.seenContaining(text)) {
        QWidget *row = seen;
        while (!whole && row && !qobject_cast<QAbstractButton *>(row))
            row = row->parentWidget();
        auto *button = qobject_cast<QAbstractButton *>(row);
        if (button && Person::around(button, QStringLiteral("WyrleOverviewView")))
            return button;
    }
    return nullptr;
}

// The sidebar's item showing that text: the one furthest left (the page
// beside it may show the same word, as the overview's "Tasks" heading).
QWidget *sidebarItem(const Person &person, const QString &text)
{
    QWidget *leftmost = nullptr;
    for (QWidget *widget : person.seenWithText(text)) {
        if (!leftmost
            || widget->mapTo(widget->window(), QPoint()).x() < leftmost->mapTo(leftmost->window(), QPoint()).x())
            leftmost = widget;
    }
    return leftmost;
}

testing::AssertionResult waitToSeeOverviewRow(Person &person, const QString &text, bool whole,
    std::chrono::milliseconds deadline)
{
    if (auto back = openTheOverview(person); !back)
        return back;
    return person.waitUntil([&] { return overviewThreadRow(person, text, whole) != nullptr; },
        QStringLiteral("the overview's row of \"") + text + u'"', deadline);
}

// Clicks the overview's row of a thread that reads one of titles. The
// overview builds its rows anew when what they show changes: a row gone
// before the press is found again.
testing::AssertionResult clickOverviewRowOf(Person &person, const QStringList &titles,
    std::chrono::milliseconds deadline)
{
    const QString what = QStringLiteral("the overview's row of \"") + titles.join(QStringLiteral("\" or \"")) + u'"';
    testing::AssertionResult clicked = testing::AssertionFailure() << what.toStdString();
    for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
        // A person aims at a row that holds still: the overview orders and
        // titles its rows again as a wyrle's threads and proposals come in.
        QPointer<QAbstractButton> row;
        QRect placed;
        QElapsedTimer still;
        if (auto seen = person.waitUntil(
                [&] {
                    QAbstractButton *found = nullptr;
                    for (const QString &title : titles) {
                        if ((found = overviewThreadRow(person, title, true)))
                            break;
                    }
                    const QRect at = found ? QRect(found->mapToGlobal(QPoint()), found->size()) : QRect();
                    if (!found || found != row || at != placed) {
                        row = found;
                        placed = at;
                        still.start();
                        return false;
                    }
                    return still.elapsed() >= 300;
                },
                what, deadline);
            !seen)
            return seen;
        clicked = person.click(row.data());
    }
    return clicked;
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
        if (seesTheOverviewHeader(person))
            return testing::AssertionSuccess();
        const QStringList before = person.seenTexts();
        const QList<QWidget *> back = person.seenWithText(QStringLiteral("Back"));
        QWidget *target = back.isEmpty()
            ? seenInside(person.seenWithText(QStringLiteral("Wyrle")), QStringLiteral("StoneTabBar"))
            : back.first();
        if (auto clicked = person.click(target); !clicked)
            return clicked;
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
    if (auto shown = waitForTheWorkspace(person, deadline); !shown)
        return shown;
    if (seesTheNarrowLayout(person))
        return waitToSeeOverviewRow(person, title, true, deadline);
    if (!person.waitToSeeItem(title, deadline))
        return testing::AssertionFailure() << "no row of \"" << title.toStdString() << "\" in the sidebar";
    return testing::AssertionSuccess();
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

testing::AssertionResult openThreadListedAs(Person &person, const QStringList &titles, std::chrono::milliseconds deadline)
{
    if (auto shown = waitForTheWorkspace(person, deadline); !shown)
        return shown;
    if (!seesTheNarrowLayout(person)) {
        const QString what = QStringLiteral("the sidebar's row of \"") + titles.join(QStringLiteral("\" or \"")) + u'"';
        SeenItem row;
        if (auto seen = person.waitUntil(
                [&] {
                    for (const QString &title : titles) {
                        if ((row = person.seenItem(title)))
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
    return clickOverviewRowOf(person, titles, deadline);
}

testing::AssertionResult clickOverviewRow(Person &person, const QString &title, std::chrono::milliseconds deadline)
{
    return clickOverviewRowOf(person, {title}, deadline);
}

testing::AssertionResult chooseThreadAction(Person &person, const QString &title, const QString &action)
{
    if (!seesTheNarrowLayout(person))
        return person.choose(QStringLiteral("Thread Actions"), action);
    if (auto back = openTheOverview(person); !back)
        return back;
    // The rows may be built anew as the menu would open (a banner coming in
    // above them): the person right-clicks the row again.
    testing::AssertionResult shown = testing::AssertionFailure() << "the row of \"" << title.toStdString() << "\"";
    for (int attempt = 0; attempt < 3; ++attempt) {
        QAbstractButton *row = nullptr;
        if (auto seen = person.waitUntil([&] { return (row = overviewThreadRow(person, title, true)) != nullptr; },
                QStringLiteral("the overview's row of \"") + title + u'"');
            !seen)
            return seen;
        if (auto clicked = person.rightClick(row); !clicked)
            return clicked;
        shown = person.waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
            QStringLiteral("the row's menu"), 3s);
        if (shown)
            return person.click(action);
    }
    return shown;
}

QString listedDayOf(Person &person, const QString &title)
{
    if (!seesTheNarrowLayout(person)) {
        for (const SeenItem &seen : person.seenItems()) {
            if (seen.text == title)
                return seen.description.section(QStringLiteral(", "), 0, 0);
        }
        return {};
    }
    // The day stands on the title's line, right of it.
    const QAbstractButton *row = overviewThreadRow(person, title, true);
    if (!row)
        return {};
    QRect titleSeen;
    for (QWidget *seen : person.seenWithTextInside(*row, title))
        titleSeen = person.seenRect(*seen);
    for (const QLabel *label : row->findChildren<QLabel *>()) {
        const QRect seen = person.seenRect(*label);
        if (!seen.isEmpty() && label->text() != title && seen.left() > titleSeen.left()
            && seen.center().y() >= titleSeen.top() && seen.center().y() <= titleSeen.bottom())
            return label->text();
    }
    return {};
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
    return waitToSeeTheOpenWyrle(person, name);
}

testing::AssertionResult waitToSeeTheOpenWyrle(Person &person, const QString &name, std::chrono::milliseconds deadline)
{
    if (seesTheNarrowLayout(person)) {
        if (auto back = openTheOverview(person); !back)
            return back;
    }
    if (!person.waitToSee(QStringLiteral("Wyrle: ") + name, deadline))
        return testing::AssertionFailure() << name.toStdString() << " is not the wyrle open";
    return testing::AssertionSuccess();
}

} // namespace quorell::e2e
