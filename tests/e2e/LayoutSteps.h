#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "tests/e2e/WaitDeadlines.h"

#include <gtest/gtest.h>

#include <chrono>

class QWidget;

namespace quorell::e2e {

class Person;
struct SeenItem;

// Steps a person takes in whichever layout the window shows. On the desktop
// the sidebar lists the wyrle's places and threads and holds its switcher;
// in the narrow layout the Wyrle tab's overview lists the threads, its row
// of tiles opens the places, its header holds the switcher, and Back leaves
// each page for the overview again.

// The overview's painted row of a thread showing text as its title (whole),
// or whose title or search excerpt holds it; none while none is seen.
SeenItem overviewThreadRow(const Person &person, const QString &text, bool whole = true);
// The same for one of texts. While none is seen, a person looks further:
// they wheel the overview's page down a notch (back to its top once at its
// end), as a narrow page holds its earlier threads below the window's foot.
SeenItem lookForOverviewRow(Person &person, const QStringList &texts, bool whole = true);

// The window shows the narrow layout: its tab bar stands along the foot.
bool seesTheNarrowLayout(const Person &person);

// The wyrle's overview: the sidebar's Overview, or Back from page to page
// (and the Wyrle tab from another tab) until the overview shows.
testing::AssertionResult openTheOverview(Person &person);

// One of the wyrle's places by its name ("Tasks", "Memory", "Agents",
// "People", "Assets", "Connections", "Automations"): the sidebar's item, or
// the overview's tile of that name.
testing::AssertionResult openPlace(Person &person, const QString &place);

// The open wyrle's settings: the toolbar's Wyrle Settings (none while they
// are shown), or the overview header's.
testing::AssertionResult openTheWyrleSettings(Person &person);

// The thread titled so, or whose title holds part, is listed: a row of the
// sidebar, or of the overview.
testing::AssertionResult waitToSeeThreadListed(Person &person, const QString &title,
    std::chrono::milliseconds deadline = kSeeDeadline);
testing::AssertionResult waitToSeeThreadListedContaining(Person &person, const QString &part,
    std::chrono::milliseconds deadline = kSeeDeadline);
// Opens the thread titled so from its row, once the workspace shows.
testing::AssertionResult openThread(Person &person, const QString &title,
    std::chrono::milliseconds deadline = kSeeDeadline);
// Opens the thread titled so from its row on the overview shown, in either
// layout.
testing::AssertionResult clickOverviewRow(Person &person, const QString &title,
    std::chrono::milliseconds deadline = kSeeDeadline);
// The same as openThread for a thread that may go by any of titles: one that discusses a
// shared proposal takes the proposal's title once the app knows it.
testing::AssertionResult openThreadListedAs(Person &person, const QStringList &titles,
    std::chrono::milliseconds deadline = kSeeDeadline);

// Chooses an action of the thread titled so: from the Thread Actions of the
// thread open on the desktop, from its row's menu on the narrow overview
// (the narrow thread screen's actions only copy and share it).
testing::AssertionResult chooseThreadAction(Person &person, const QString &title, const QString &action);
// Opens the menu of the overview's row of the thread titled so, with a right
// click once the row holds still.
testing::AssertionResult openOverviewRowMenu(Person &person, const QString &title);

// The day the thread's row seen tells beside its title ("14:05",
// "2 Mar 2025"): the sidebar's row, or the overview's; empty when none is
// seen.
QString listedDayOf(Person &person, const QString &title);

// Opens the search of the wyrle's threads: the sidebar's, or the field
// above the overview.
testing::AssertionResult openThreadSearch(Person &person);

// Starts a new thread of the open wyrle: New Thread in the toolbar, or in
// the overview's header.
testing::AssertionResult startNewThread(Person &person);

// Opens the wyrle switcher: the sidebar's button that reads "Wyrle: <name>",
// or the one in the overview's header.
testing::AssertionResult openTheWyrleSwitcher(Person &person);
// Picks the wyrle named so in the switcher and waits to see it open.
testing::AssertionResult switchToWyrle(Person &person, const QString &name);
// The wyrle named so is open, as its switcher tells: the sidebar's, or the
// overview's header (back at the overview).
testing::AssertionResult waitToSeeTheOpenWyrle(Person &person, const QString &name,
    std::chrono::milliseconds deadline = kSeeDeadline);

} // namespace quorell::e2e
