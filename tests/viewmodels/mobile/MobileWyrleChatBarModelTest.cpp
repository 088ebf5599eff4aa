/*
 * Checks which title the chat bar shows and when it signals a change. The title of a thread's
 * proposal wins over the thread's own, and a bar with no thread shows "New Thread". Thread updates
 * come in through the bus and are applied before post() returns, so the tests pump no events.
 * Proposal titles sit in a plain hash that announces nothing, so after changing it a test calls
 * proposalsChanged().
 */
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"

#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"

#include <QtCore/QHash>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// A missing title and an empty one stay distinct, since the bar shows "Untitled" for the first and
// an empty text for the second.
Thread barThread(const char *id, std::optional<QString> title)
{
    Thread thread;
    thread.id = QString::fromUtf8(id);
    thread.title = std::move(title);
    return thread;
}

class MobileWyrleChatBarModelTest : public ::testing::Test
{
protected:
    MobileWyrleChatBarModel &makeBar(std::optional<Thread> thread)
    {
        bar = std::make_unique<MobileWyrleChatBarModel>(
            bus,
            [this](const QString &threadId) -> std::optional<QString> {
                // Looks in the hash at the time of the call, so a test can add or drop a proposal
                // after the bar was made. An id with no entry gives nullopt, which leaves the
                // thread's own title in place.
                const auto found = proposalTitles.constFind(threadId);
                return found == proposalTitles.cend() ? std::nullopt : std::optional(*found);
            },
            std::move(thread));
        return *bar;
    }

    NotificationBus bus;
    QHash<QString, QString> proposalTitles;
    // Declared after the bus and the titles, so it is destroyed before them.
    std::unique_ptr<MobileWyrleChatBarModel> bar;
};

TEST_F(MobileWyrleChatBarModelTest, TitleComesFromTheThreadItsProposalOrNeither)
{
    struct Case
    {
        const char *name;
        std::optional<Thread> thread;
        std::optional<QString> proposalTitle;
        QString expected;
    };
    const QList<Case> cases{
        {"no thread yet", std::nullopt, std::nullopt, QStringLiteral("New Thread")},
        {"titled", barThread("t1", QStringLiteral("Weekly planning")), std::nullopt, QStringLiteral("Weekly planning")},
        {"no title", barThread("t1", std::nullopt), std::nullopt, QStringLiteral("Untitled")},
        {"empty title stays empty", barThread("t1", QString()), std::nullopt, QString()},
        {"a proposal's discussion", barThread("t1", QStringLiteral("Thread")), QStringLiteral("Launch plan"),
            QStringLiteral("Launch plan")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        proposalTitles.clear();
        // Filled in before the bar is made, so this test needs no proposalsChanged().
        if (c.proposalTitle)
            proposalTitles.insert(QStringLiteral("t1"), *c.proposalTitle);
        EXPECT_EQ(makeBar(c.thread).title(), c.expected);
    }
}

TEST_F(MobileWyrleChatBarModelTest, FollowsAnnouncedUpdatesOfItsOwnThreadOnly)
{
    MobileWyrleChatBarModel &model = makeBar(barThread("t1", QStringLiteral("Old")));
    QSignalSpy titles(&model, &MobileWyrleChatBarModel::titleChanged);

    // The ids differ, so neither the title nor the signal count may move.
    bus.post(DidUpdateThread{barThread("t2", QStringLiteral("Other"))});
    EXPECT_EQ(model.title(), QStringLiteral("Old"));
    EXPECT_EQ(titles.count(), 0);

    bus.post(DidUpdateThread{barThread("t1", QStringLiteral("Renamed"))});
    EXPECT_EQ(model.title(), QStringLiteral("Renamed"));
    EXPECT_EQ(titles.count(), 1);

    // A newer copy of another thread drops the update of the old one.
    model.setThread(barThread("t3", QStringLiteral("Third")));
    EXPECT_EQ(model.title(), QStringLiteral("Third"));
}

TEST_F(MobileWyrleChatBarModelTest, AProposalTitleHoldsOverThreadUpdatesAndFollowsTheStore)
{
    MobileWyrleChatBarModel &model = makeBar(barThread("t1", QStringLiteral("Thread")));
    QSignalSpy titles(&model, &MobileWyrleChatBarModel::titleChanged);

    proposalTitles.insert(QStringLiteral("t1"), QStringLiteral("Launch plan"));
    model.proposalsChanged();
    EXPECT_EQ(model.title(), QStringLiteral("Launch plan"));
    EXPECT_EQ(titles.count(), 1);

    // Hidden by the proposal but still kept: once the proposal is gone, the bar shows "Renamed"
    // and not the "Thread" it was made with.
    bus.post(DidUpdateThread{barThread("t1", QStringLiteral("Renamed"))});
    EXPECT_EQ(model.title(), QStringLiteral("Launch plan"));

    // The card dropped: the thread's newest title shows again.
    proposalTitles.clear();
    model.proposalsChanged();
    EXPECT_EQ(model.title(), QStringLiteral("Renamed"));
}

TEST_F(MobileWyrleChatBarModelTest, ANewThreadBarIgnoresUpdatesUntilItsThreadExists)
{
    MobileWyrleChatBarModel &model = makeBar(std::nullopt);
    // With no thread there is no id to match, so the update is dropped even though the same thread
    // is set right after.
    bus.post(DidUpdateThread{barThread("t1", QStringLiteral("Created"))});
    EXPECT_EQ(model.title(), QStringLiteral("New Thread"));
    model.setThread(barThread("t1", QStringLiteral("Created")));
    EXPECT_EQ(model.title(), QStringLiteral("Created"));
}

} // namespace
} // namespace quorell::test
