/*
 * Drives WyrleSwitcher together with the navigator of the shared fixture, and checks its header,
 * the fields it makes for the list and the callbacks inside them. A test asks for a header, passes
 * it to listFields, then calls the callbacks as the list would. Their effects are read from three
 * places: the navigator's selection, the surfaces reported and the calls recorded by the fixture.
 * Fields stay usable after the state they were made from has changed, and even after the switcher
 * is gone.
 */
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include "tests/viewmodels/sidebar/WyrleSwitcherFixture.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Activity = ConversationActivity;
using PersonPlace = ShellNavigator::PersonPlace;
using test::switcherThread;
using test::switcherWyrle;

class WyrleSwitcherTest : public test::WyrleSwitcherFixture
{
protected:
    // The base runs before the assignments, so the data set here is what each test starts with.
    // Only w2 has a thread, and that thread waits, so Shed is the one wyrle with an activity.
    void SetUp() override
    {
        WyrleSwitcherFixture::SetUp();
        wyrles = {switcherWyrle("home", "Home", true), switcherWyrle("w1", "Garden"), switcherWyrle("w2", "Shed")};
        threadsByWyrleId = {{QStringLiteral("w2"), {switcherThread("t1", "w2")}}};
        liveActivities = {{QStringLiteral("t1"), Activity::waiting(QStringLiteral("Needs your OK"))}};
    }
};

TEST_F(WyrleSwitcherTest, TheHeaderAndItsListReadOneEvaluation)
{
    navigator->selectWyrle(QStringLiteral("w1"));
    // The popup is 16 narrower than this width: 260 - 16 = 244, checked below.
    switcher->setSwitcherRowWidth(260);
    unreadWyrleIds = {QStringLiteral("w1")};
    person.set(
        User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com"), .name = QStringLiteral(" Ada ")});

    // This header goes on to listFields, which is what ties the list to the same evaluation.
    const WyrleSwitcher::Header header = switcher->header();
    EXPECT_EQ(header.title, QStringLiteral("Garden"));
    EXPECT_EQ(header.accessibilityLabel, QStringLiteral("Wyrle: Garden"));
    // Garden is selected and Home has no activity, so one line is left for Shed.
    EXPECT_EQ(header.otherLines,
        (QList<OtherWyrleLine>{{QStringLiteral("Shed"), Activity::waiting(QStringLiteral("Needs your OK"))}}));
    EXPECT_EQ(header.accessibilityValue, QStringLiteral("Shed, Needs your OK"));

    const WyrleSwitcherListFields fields = switcher->listFields(header);
    EXPECT_EQ(fields.wyrles, wyrles);
    EXPECT_EQ(fields.rowMinHeight, 34);
    EXPECT_FALSE(fields.inSheet);
    EXPECT_EQ(fields.popoverWidth, 244) << "16 narrower than the header";
    EXPECT_EQ(fields.selectedWyrleId, QStringLiteral("w1"));
    EXPECT_EQ(fields.personName, QStringLiteral("Ada"));
    EXPECT_TRUE(fields.hasUnread(QStringLiteral("w1")));
    EXPECT_FALSE(fields.hasUnread(QStringLiteral("w2")));
    EXPECT_EQ(fields.current(QStringLiteral("w2")), Activity::waiting(QStringLiteral("Needs your OK")));
    EXPECT_FALSE(fields.current(QStringLiteral("w1")));

    // The list keeps the activities of its evaluation, not what came later.
    liveActivities.clear();
    // The live source is empty by now, so a callback that looked there again would find nothing
    // and fail here.
    EXPECT_TRUE(fields.current(QStringLiteral("w2")));
}

TEST_F(WyrleSwitcherTest, ChoosingAWyrleClosesThePopupSelectsItAndReportsANewSurface)
{
    navigator->selectWyrle(QStringLiteral("w1"));
    // Drops what selecting w1 reported, so the next take holds only the effect of onSelect.
    surfaces.take();
    switcher->setShowSwitcher(true);
    // These fields were made while w1 was selected and serve for all three choices below. The
    // callback must therefore compare with the navigator's present selection, not with
    // selectedWyrleId in the fields.
    WyrleSwitcherListFields fields = switcher->listFields(switcher->header());

    fields.onSelect(QStringLiteral("w2"));
    EXPECT_FALSE(switcher->showSwitcher());
    EXPECT_EQ(navigator->selectedWyrleId(), QStringLiteral("w2"));
    EXPECT_EQ(surfaces.take(), QStringList{QStringLiteral("overview switcher")});

    // The wyrle already selected: the popup closes and nothing new is on screen.
    switcher->setShowSwitcher(true);
    // Closing the popup does not depend on the selection changing, but reporting a surface does.
    fields.onSelect(QStringLiteral("w2"));
    EXPECT_FALSE(switcher->showSwitcher());
    EXPECT_TRUE(surfaces.take().isEmpty());

    // Under a person page, choosing it again goes back to the wyrle's own place.
    navigator->openPersonPlace(PersonPlace::onMe());
    // Opening the person page may report a surface of its own; it is taken out of the way here.
    surfaces.take();
    fields.onSelect(QStringLiteral("w2"));
    // The wyrle id is the same before and after, so it is the person page going away that makes
    // this a new surface.
    EXPECT_FALSE(navigator->personPlace());
    EXPECT_EQ(navigator->selectedWyrleId(), QStringLiteral("w2"));
    EXPECT_EQ(surfaces.take(), QStringList{QStringLiteral("overview switcher")});
}

TEST_F(WyrleSwitcherTest, TheFooterClosesThePopupAndMovesLeaveItOpen)
{
    WyrleSwitcherListFields fields = switcher->listFields(switcher->header());
    QSignalSpy changes(switcher.get(), &WyrleSwitcher::changed);

    switcher->setShowSwitcher(true);
    // A move is passed on with its id and index unchanged and does not touch the popup.
    fields.onMoveWyrle(QStringLiteral("w2"), 1);
    fields.onMoveWyrle(QStringLiteral("w1"), 2);
    EXPECT_TRUE(switcher->showSwitcher()) << "several moves in a row";

    fields.onCreateWyrle();
    EXPECT_FALSE(switcher->showSwitcher());
    switcher->setShowSwitcher(true);
    fields.onOpenSettings();
    EXPECT_FALSE(switcher->showSwitcher());

    // The two footer actions carry the word "switcher", while the moves carry only id and index.
    // The list also pins the order of all four calls.
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("move w2 1"), QStringLiteral("move w1 2"), QStringLiteral("create switcher"),
            QStringLiteral("settings switcher")}));
    // Shown, closed by create, shown, closed by settings: four changes, with none from the moves.
    EXPECT_EQ(changes.size(), 4) << "each opening and closing once";
}

TEST_F(WyrleSwitcherTest, ListCallbacksOutliveTheSwitcherHarmlessly)
{
    const WyrleSwitcherListFields fields = switcher->listFields(switcher->header());
    // The fields stay alive in the test while their owner goes. Each callback must notice that and
    // do nothing, for a plain pointer to the switcher would dangle here.
    switcher.reset();
    fields.onSelect(QStringLiteral("w2"));
    fields.onCreateWyrle();
    fields.onOpenSettings();
    EXPECT_FALSE(navigator->selectedWyrleId());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(WyrleSwitcherTest, TheNavigatorsChangesReachTheHeader)
{
    QSignalSpy changes(switcher.get(), &WyrleSwitcher::changed);
    navigator->selectWyrle(QStringLiteral("w1"));
    // Stops the test at this point, since last() below must not be called on an empty list.
    ASSERT_FALSE(changes.isEmpty());
    // The signal's first argument names what changed; a navigator change arrives as inputs.
    EXPECT_EQ(changes.last().at(0).value<WyrleSwitcher::Field>(), WyrleSwitcher::Field::inputs);
    EXPECT_EQ(switcher->header().title, QStringLiteral("Garden"));
}

} // namespace
} // namespace quorell
