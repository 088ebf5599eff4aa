/*
 * Shows a MobileChatsOverviewLeadView in a phone-wide window, presses it through that window and
 * checks what reaches the navigation, the analytics record and the pending deep link. The root
 * model has to exist before showLead(), because the view is built on a reference to it. What the
 * view shows above its row of tiles follows from the model: a thread whose local agent is asleep
 * brings the computer's row, and loaded provider accounts bring the connect card. Both tests of
 * that part also check that the other kind is absent.
 */
#include "ui/mobile/MobileChatsOverviewLeadView.h"

#include "models/workspace/LatestTurn.h"
#include "ui/timeline/YourMacRow.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// The cards and places above the chats tab's overview, in a window of their
// own over the tab's real model.
class MobileChatsOverviewLeadViewTest : public MobileChatsRootFixture
{
protected:
    void TearDown() override
    {
        // The view was built on *root, so it goes before the check that the root has settled and
        // before the base fixture takes the root apart.
        window.reset();
        if (root) {
            EXPECT_TRUE(rootSettled());
        }
        MobileChatsRootFixture::TearDown();
    }

    // Call makeRoot() first. The window owns the view through its parent, so lead is good only as
    // long as window is. The exposure check is an EXPECT because a gtest ASSERT returns without a
    // value and cannot stand in a function that returns a reference.
    MobileChatsOverviewLeadView &showLead()
    {
        window = std::make_unique<QWidget>();
        window->resize(420, 200);
        auto *layout = new QVBoxLayout(window.get());
        lead = new MobileChatsOverviewLeadView(*root, chatsWyrle(chatsW1), {}, window.get());
        layout->addWidget(lead);
        layout->addStretch(1);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *lead;
    }

    // Finds a tile by its accessible name, since the tiles carry no text. A null result means
    // there is no such tile, which is how the absence of People is checked.
    QAbstractButton *place(const QString &label) const
    {
        for (QAbstractButton *button : lead->findChildren<QAbstractButton *>())
            if (button->accessibleName() == label)
                return button;
        return nullptr;
    }

    const AppTheme theme;
    std::unique_ptr<QWidget> window;
    MobileChatsOverviewLeadView *lead = nullptr;
};

TEST_F(MobileChatsOverviewLeadViewTest, EachTileOpensItsPlaceAndReportsThePlacesRow)
{
    makeRoot();
    showLead();
    saveGrab(*window, QStringLiteral("mobile-chats-places-row"));
    EXPECT_FALSE(place(QStringLiteral("People"))) << "a personal wyrle has no people";

    // Each row gives the whole navigation state after its press. The rows share one navigation
    // with no reset between them, so they also show that a press clears what the last one left:
    // Memory sets showMemory and Agents must find it false again, then Agents leaves a path of 1
    // and Assets must bring it back to 0.
    const struct
    {
        const char *label;
        std::optional<MobileWyrlePlace> place;
        bool memory;
        qsizetype pathLength;
        const char *reported;
    } cases[] = {
        {"Tasks", MobileWyrlePlace::tasks, false, 0, "tasks places_row"},
        {"Memory", std::nullopt, true, 0, "memory places_row"},
        {"Agents", std::nullopt, false, 1, "agents places_row"},
        {"Assets", MobileWyrlePlace::assets, false, 0, "assets places_row"},
        {"Connections", MobileWyrlePlace::connectedApps, false, 0, "connections places_row"},
        {"Automations", MobileWyrlePlace::automations, false, 0, "automations places_row"},
    };
    // Starts below zero so that a first tile standing at x 0 still passes the greater-than check.
    int previousLeft = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QAbstractButton *button = place(QString::fromUtf8(c.label));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->text().isEmpty()) << "a tile shows only its symbol";
        EXPECT_GE(button->height(), 44);
        EXPECT_GT(button->x(), previousLeft) << "the tiles stand in their order";
        previousLeft = button->x();
        EXPECT_FALSE(button->visibleRegion().isEmpty()) << "seen in a phone-wide column";
        clickThroughWindow(*button);
        EXPECT_EQ(chats().navigation().place(), c.place);
        EXPECT_EQ(chats().navigation().showMemory(), c.memory);
        EXPECT_EQ(chats().navigation().path().size(), c.pathLength);
        // take() also empties the record, so each row sees the one entry its own press made.
        EXPECT_EQ(analytics.take(), QStringList{QString::fromUtf8(c.reported)});
    }
}

TEST_F(MobileChatsOverviewLeadViewTest, AThreadWaitingOnTheAsleepComputerShowsOnlyItsRow)
{
    // Set before makeRoot(), so a list request made while the root starts up already gets the
    // waiting thread.
    lists.autoReply = [](const QString &) {
        Thread waiting = chatsThread(QStringLiteral("waiting"), chatsW1, 1);
        LocalAgentPresence presence;
        presence.state = QStringLiteral("asleep");
        // The turn needs a value before its localAgent can be reached through the arrow below.
        waiting.latestTurn = LatestTurn{};
        waiting.latestTurn->localAgent = presence;
        return std::optional(QList<Thread>{waiting});
    };
    makeRoot();
    showLead();
    ASSERT_TRUE(lead->shownLead());
    EXPECT_EQ(lead->shownLead()->asleepThreadCount, 1);
    EXPECT_TRUE(lead->findChild<YourMacRow *>());
    EXPECT_FALSE(lead->findChild<QWidget *>(QStringLiteral("AddProviderKeysCard")));
    EXPECT_FALSE(lead->findChild<QWidget *>(QStringLiteral("EnterAgentKeyCard")));
}

TEST_F(MobileChatsOverviewLeadViewTest, TheConnectCardComesOnceTheConnectionsAreKnownToBeMissing)
{
    makeRoot();
    showLead();
    EXPECT_EQ(lead->shownLead(), std::nullopt) << "the connections are not known yet";
    EXPECT_FALSE(lead->findChild<QWidget *>(QStringLiteral("MobileChatsLeadCards")));

    // Loading the accounts is the only step between the two states: shownLead() is empty before it
    // and has a value after it.
    runTask(chats().loadProviderAccounts());
    ASSERT_TRUE(lead->shownLead());
    EXPECT_FALSE(lead->findChild<YourMacRow *>()) << "no thread waits on this computer";
    auto *card = lead->findChild<QAbstractButton *>(QStringLiteral("add-provider-keys-connect"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(lead->findChild<QWidget *>(QStringLiteral("AddProviderKeysCard")));
    // The card joins a window that is already on screen, so its layout may come on a later turn of
    // the event loop. The press waits until the button has a visible region.
    ASSERT_TRUE(pumpUntil([card] { return !card->visibleRegion().isEmpty(); })) << "laid out above the places";
    saveGrab(*window, QStringLiteral("mobile-chats-connect-card"));
    clickThroughWindow(*card);
    // Stops the test here if nothing is pending, since the next line dereferences the link.
    ASSERT_TRUE(appState->pendingDeepLink());
    EXPECT_TRUE(std::holds_alternative<DeepLinkTarget::AddProviderKey>(appState->pendingDeepLink()->value));
    EXPECT_EQ(appState->pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::overviewCard);
}

} // namespace
} // namespace quorell::test
