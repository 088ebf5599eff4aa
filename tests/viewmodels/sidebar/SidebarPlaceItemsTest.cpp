/*
 * Checks the sidebar's fixed places and its activity row: which places a type of wyrle gets, which
 * mark and spoken value the activity row carries, and whether any conversation waits for the user.
 * These are free functions called with literal values, so no sidebar is made.
 */
#include "viewmodels/sidebar/SidebarPlaceItems.h"

#include "models/workspace/Wyrle.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace quorell {
namespace {

QStringList placeTitles(const QList<SidebarPlace> &places)
{
    QStringList titles;
    for (const SidebarPlace &place : places)
        titles << place.title;
    return titles;
}

TEST(SidebarPlaceItems, TheCompactRowShowsPeopleOnlyInASharedWyrle)
{
    const QStringList personal{QStringLiteral("Memory"), QStringLiteral("Agents"), QStringLiteral("Assets"),
        QStringLiteral("Connections"), QStringLiteral("Automations")};
    EXPECT_EQ(placeTitles(compactPlaces(WyrleType::personal)), personal);
    EXPECT_EQ(placeTitles(compactPlaces(std::nullopt)), personal) << "no current wyrle";

    const QList<SidebarPlace> shared = compactPlaces(WyrleType::shared);
    // Fatal on purpose: the at() calls below reach index 5 and need all six places.
    ASSERT_EQ(shared.size(), 6);
    // People goes in at index 2, between Agents and Assets, which moves Connections from 3 to 4
    // and Automations from 4 to 5.
    EXPECT_EQ(shared.at(2),
        (SidebarPlace{{ShellSidebarItem::Kind::people}, QStringLiteral("People"), QStringLiteral("person.2")}));
    EXPECT_EQ(shared.at(4).item.kind, ShellSidebarItem::Kind::connectedApps);
    EXPECT_EQ(shared.at(5).symbol, QStringLiteral("calendar.badge.clock"));
}

TEST(SidebarPlaceItems, TheActivityRowsWaitOutranksUnread)
{
    struct Case
    {
        bool waiting;
        bool unread;
        ActivityRowMark mark;
        QString value;
    };
    // All four combinations; waiting wins when both are set.
    const QList<Case> cases{
        {true, true, ActivityRowMark::waiting, QStringLiteral("Waiting for you")},
        {true, false, ActivityRowMark::waiting, QStringLiteral("Waiting for you")},
        {false, true, ActivityRowMark::unread, QStringLiteral("New items")},
        {false, false, ActivityRowMark::none, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(activityRowMark(c.waiting, c.unread), c.mark) << c.waiting << c.unread;
        // Takes the expected mark, not the computed one, so each function is checked apart from
        // the other.
        EXPECT_EQ(activityRowAccessibilityValue(c.mark), c.value) << c.waiting << c.unread;
    }
}

TEST(SidebarPlaceItems, AnyWaitingConversationCounts)
{
    EXPECT_FALSE(hasWaitingConversation({}));
    EXPECT_FALSE(
        hasWaitingConversation({{QStringLiteral("t1"), ConversationActivity::moving(QStringLiteral("Sent to Ada"))},
            {QStringLiteral("t2"), ConversationActivity::paused()}}));
    // Only the second entry differs from the call above: one waiting conversation among others is
    // enough.
    EXPECT_TRUE(
        hasWaitingConversation({{QStringLiteral("t1"), ConversationActivity::moving(QStringLiteral("Sent to Ada"))},
            {QStringLiteral("t2"), ConversationActivity::waiting(QStringLiteral("Waiting for your answer"))}}));
}

} // namespace
} // namespace quorell
