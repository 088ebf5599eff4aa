/*
 * Checks that the conversation bar offers only the controls its screen supplied callbacks for, and
 * that those controls call back. Each test builds a bar from a set of actions, finds its buttons
 * and labels by object name, and then clicks, triggers or posts an update. The menu's state is
 * refreshed when it is about to show, so tests send that signal before reading or triggering
 * items.
 */
#include "ui/mobile/ConversationBar.h"

#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/ui/AppTheme.h"
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quorell::test {
namespace {

class ConversationBarTest : public ::testing::Test
{
protected:
    // Each call replaces the previous bar, so a reference from an earlier call must not be used
    // afterwards.
    ConversationBar &makeBar(ConversationBar::Actions actions)
    {
        Thread thread;
        thread.id = QStringLiteral("t1");
        thread.title = QStringLiteral("Weekly planning");
        model = std::make_unique<MobileWyrleChatBarModel>(bus, nullptr, thread);
        bar = std::make_unique<ConversationBar>(*model, std::move(actions));
        bar->resize(390, 52);
        return *bar;
    }

    static QStringList menuItems(const ConversationBar &bar)
    {
        QStringList items;
        // Sending the signal by hand refreshes the items as a real opening would, without popping
        // up a menu.
        Q_EMIT bar.actionsMenu()->aboutToShow();
        for (const QAction *action : bar.actionsMenu()->actions())
            items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        return items;
    }

    AppTheme theme;
    NotificationBus bus;
    std::unique_ptr<MobileWyrleChatBarModel> model;
    // Declared last so that it is destroyed first: the bar refers to the model, and the model to
    // the bus.
    std::unique_ptr<ConversationBar> bar;
};

TEST_F(ConversationBarTest, BackShowsOnlyWhenTheScreenGoesBackAndKeepsTheTitleCentred)
{
    EXPECT_EQ(makeBar({}).findChild<QToolButton *>(QStringLiteral("conversation-back")), nullptr);

    int backs = 0;
    ConversationBar &withBack = makeBar({.onBack = [&backs] { ++backs; }, .onOpenSwitcher = [] {}});
    withBack.show();
    auto *back = withBack.findChild<QToolButton *>(QStringLiteral("conversation-back"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    const auto *title = withBack.findChild<QToolButton *>(QStringLiteral("conversation-title"));
    ASSERT_NE(title, nullptr);
    // The bar is 390 wide, so the title's centre must lie within 2 pixels of 195 even though the
    // back button takes room on one side only.
    EXPECT_LE(std::abs(title->geometry().center().x() - withBack.width() / 2), 2);
}

TEST_F(ConversationBarTest, TheMenuHoldsOnlyTheActionsTheScreenOffers)
{
    const auto none = [] {};
    EXPECT_EQ(makeBar({}).actionsMenu(), nullptr);

    EXPECT_EQ(menuItems(makeBar({.onShareAsProposal = none})), QStringList{QStringLiteral("Share as Proposal…")});

    // Copying is offered here without a callback saying whether it is possible, so the item is
    // listed but disabled.
    EXPECT_EQ(menuItems(makeBar({.onCopyMarkdown = none, .onShareAsProposal = none})),
        (QStringList{QStringLiteral("Copy Thread as Markdown (disabled)"), QStringLiteral("Share as Proposal…")}));

    bool canCopy = true;
    ConversationBar &copying = makeBar({.onCopyMarkdown = none, .canCopyMarkdown = [&canCopy] { return canCopy; }});
    EXPECT_EQ(menuItems(copying), QStringList{QStringLiteral("Copy Thread as Markdown")});
    // Read again at each opening.
    canCopy = false;
    EXPECT_EQ(menuItems(copying), QStringList{QStringLiteral("Copy Thread as Markdown (disabled)")});
}

TEST_F(ConversationBarTest, ItemsAndTheTitleCallBackIntoTheScreen)
{
    int switched = 0;
    int shared = 0;
    ConversationBar &shown =
        makeBar({.onOpenSwitcher = [&switched] { ++switched; }, .onShareAsProposal = [&shared] { ++shared; }});
    Q_EMIT shown.actionsMenu()->aboutToShow();
    // Sharing is the only menu action supplied, so the first item must be it.
    shown.actionsMenu()->actions().constFirst()->trigger();
    EXPECT_EQ(shared, 1);

    auto *title = shown.findChild<QToolButton *>(QStringLiteral("conversation-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Weekly planning"));
    EXPECT_EQ(title->accessibleDescription(), QStringLiteral("Switch wyrle"));
    EXPECT_GE(title->minimumHeight(), 44);
    shown.show();
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(switched, 1);
}

TEST_F(ConversationBarTest, WithoutASwitcherTheTitleIsPlainTextFollowingUpdates)
{
    ConversationBar &shown = makeBar({});
    // Both forms of the title share one object name, so the widget type in the lookup tells the
    // button from the plain label.
    EXPECT_EQ(shown.findChild<QToolButton *>(QStringLiteral("conversation-title")), nullptr);
    auto *title = shown.findChild<QLabel *>(QStringLiteral("conversation-title"));
    ASSERT_NE(title, nullptr);
    Thread renamed;
    renamed.id = QStringLiteral("t1");
    renamed.title = QStringLiteral("Renamed");
    // The update carries the id of the thread the bar was built with. The label is read right
    // after the post, so the new title has to arrive without the event loop running.
    bus.post(DidUpdateThread{renamed});
    EXPECT_EQ(title->text(), QStringLiteral("Renamed"));
}

} // namespace
} // namespace quorell::test
