// The position carried to the narrow layout and adopted back from it.

#include "viewmodels/shell/LayoutHandoff.h"
#include "viewmodels/shell/ShellNavigator.h"

#include "models/navigation/ShellSidebarItem.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

using test::navTab;
using test::navThread;
using test::navW1;
using test::navW2;

namespace {

// Exercises both directions of the layout handoff: what carriedPlace reports for a navigator's
// state, and what adoptCarriedPlace writes back into one. Adoption has to move the selection
// silently, so that test notes the recorded visit, signposts and destination count beforehand and
// compares them afterwards.
class ShellNavigatorHandoffTest : public test::ShellNavigatorFixture
{};

} // namespace

TEST_F(ShellNavigatorHandoffTest, TheCarriedPlaceIsTheSelectedWyrleWithItsThreadAndPreviousVisit)
{
    EXPECT_FALSE(navigator->carriedPlace());
    // The place is read before the selection because the 50 s visit comes from it; an unread place
    // would leave the third field empty.
    readPlace();
    navigator->selectWyrle(navW1);
    EXPECT_EQ(navigator->carriedPlace(), (CarriedPlace{navW1, std::nullopt, test::placeTime(50)}));

    // Tasks is an open place but not a thread, so the carried thread stays empty.
    navigator->openSection(ShellSidebarItem{ShellSidebarItem::Kind::tasks});
    EXPECT_EQ(navigator->carriedPlace(), (CarriedPlace{navW1, std::nullopt, test::placeTime(50)}));

    const Thread thread = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Plans"));
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW1);
    navigator->openPersonPlace(ShellNavigator::PersonPlace::activity());
    EXPECT_EQ(navigator->carriedPlace(), (CarriedPlace{navW1, thread, test::placeTime(50)}))
        << "a person place stays behind";

    LayoutHandoff handoff;
    EXPECT_FALSE(handoff.place());
    handoff.setPlace(navigator->carriedPlace());
    EXPECT_EQ(handoff.place(), navigator->carriedPlace());
}

TEST_F(ShellNavigatorHandoffTest, CarriedPlacesCompareTheirThreadsWhole)
{
    const Thread thread = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Plans"));
    const CarriedPlace place{navW1, thread, test::placeTime(1)};
    EXPECT_EQ(place, (CarriedPlace{navW1, thread, test::placeTime(1)}));
    // Same thread id, other title: equality covers the whole record, not just its identity.
    EXPECT_NE(place,
        (CarriedPlace{navW1, navThread(QStringLiteral("t1"), navW1, QStringLiteral("Renamed")), test::placeTime(1)}));
    EXPECT_NE(place, (CarriedPlace{navW1, thread, std::nullopt}));
    EXPECT_NE(place, (CarriedPlace{navW1, std::nullopt, test::placeTime(1)}));
    EXPECT_NE(place, (CarriedPlace{navW2, thread, test::placeTime(1)}));
}

TEST_F(ShellNavigatorHandoffTest, AdoptingLandsWhereTheOtherLayoutStoodWithoutANewVisit)
{
    readPlace();
    navigator->openPlace(navTab(WorkspaceTabType::tasks(navW2)), navW2);
    navigator->openPersonPlace(ShellNavigator::PersonPlace::onMe());
    signposts.clear();
    const int changes = destinationChanges;
    const std::optional<QDateTime> visitBefore = recordedVisit(navW1);
    // With the clock moved on, an arrival recorded by the adoption would carry a later time than
    // visitBefore.
    clock.advance(1min);

    const Thread thread = navThread(QStringLiteral("t1"), navW1);
    // The carried 7 s differs from the store's 50 s, so the value found in previousVisits tells
    // which of the two was used. The thread has no title, hence "Untitled".
    navigator->adoptCarriedPlace(CarriedPlace{navW1, thread, test::placeTime(7)});
    EXPECT_EQ(navigator->selectedWyrleId(), navW1);
    EXPECT_FALSE(navigator->personPlace());
    EXPECT_EQ(navigator->currentPlace()->id(), thread.id);
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Untitled"));
    EXPECT_EQ(navigator->previousVisits().value(navW1), test::placeTime(7)) << "the carried visit, not the store's";
    EXPECT_EQ(recordedVisit(navW1), visitBefore) << "no arrival";
    EXPECT_EQ(visits->storedLastWyrleId(), navW2);
    EXPECT_TRUE(openWyrleSignposts().isEmpty());
    EXPECT_EQ(destinationChanges, changes);
    EXPECT_FALSE(appState->selectedThread()) << "only a navigation selects the thread";
    EXPECT_TRUE(navigator->keepsKeyboardDown());

    // Without a thread the wyrle shows its overview and its previous visit goes.
    navigator->setPlaces({{navW2, navTab(WorkspaceTabType::memoryList(navW2))}});
    // The tasks-like entry just set for w2 must be removed by the adoption, since a carried place
    // without a thread means the overview.
    navigator->adoptCarriedPlace(CarriedPlace{navW2, std::nullopt, std::nullopt});
    EXPECT_FALSE(navigator->currentPlace());
    EXPECT_FALSE(navigator->previousVisits().contains(navW2));
    EXPECT_TRUE(navigator->keepsKeyboardDown());

    // w2 is already selected, yet selecting it counts as a user navigation and releases the
    // keyboard; moving to w1 is a real change and records a visit.
    navigator->selectWyrle(navW2);
    EXPECT_FALSE(navigator->keepsKeyboardDown()) << "until the next user navigation";
    navigator->selectWyrle(navW1);
    EXPECT_EQ(recordedVisit(navW1), clock.now()) << "arrivals are recorded again";
}
