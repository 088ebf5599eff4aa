/*
 * Tests the draft conversation's model with role loads that the test ends by hand. Every loadRoles
 * call adds a SharedCompletion to loads and waits on it, so a test can finish it, fail it or leave
 * it open. The owner's callbacks look back into the model and record whether it had stored the new
 * value by the time they ran. TearDown then checks that no load still has a waiter, which also
 * covers loads that were never answered.
 */
#include "viewmodels/mobile/MobileDraftWyrleChatModel.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

Role draftScreenRole(const char *id)
{
    Role role;
    role.id = QString::fromUtf8(id);
    role.wyrleId = QStringLiteral("w1");
    return role;
}

class MobileDraftWyrleChatModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The order matters: destroying the model cancels its load, the event loop lets the
        // waiting coroutine unwind, and only then can the waiters be counted.
        model.reset();
        pumpEvents();
        for (const SharedCompletion<QList<Role>> &load : loads)
            EXPECT_EQ(load.waiters(), 0);
    }

    MobileDraftWyrleChatModel &make(QSet<QString> participants = {})
    {
        Wyrle wyrle;
        wyrle.id = QStringLiteral("w1");
        // The callbacks reach the model through this pointer, which is assigned after the
        // constructor returns, so they rely on not being called during construction.
        model = std::make_unique<MobileDraftWyrleChatModel>(
            MobileDraftWyrleChatModel::Inputs{
                .wyrle = wyrle,
                .participantUserIds = std::move(participants),
                .onParticipantUserIdsChange =
                    [this](const QSet<QString> &ids) {
                        // What the owner sees when it is told.
                        toldParticipants.append(ids == model->localParticipantUserIds());
                    },
                .onThreadCreated =
                    [this](const Thread &thread) {
                        toldCreated.append(thread.id);
                        // Read inside the callback, because a check made afterwards couldn't tell
                        // whether the thread was stored before or after the owner was told.
                        storedWhenTold = model->createdThread() == thread;
                    },
            },
            MobileDraftWyrleChatModel::Dependencies{
                .loadRoles = [this](QString, CancellationToken token) -> QCoro::Task<QList<Role>> {
                    // The local copy and the one in the list share one state, so finishing
                    // loads.last() resumes this wait. It is added before the wait starts, so a
                    // test finds it as soon as shown() returns.
                    SharedCompletion<QList<Role>> load;
                    loads.append(load);
                    co_return co_await load.wait(std::move(token));
                },
                .printLine = [this](const QString &line) { printed.append(line); },
            });
        return *model;
    }

    QList<SharedCompletion<QList<Role>>> loads;
    QStringList printed;
    // One entry per callback, true when the ids passed to the owner matched those already held by
    // the model.
    QList<bool> toldParticipants;
    QStringList toldCreated;
    bool storedWhenTold = false;
    std::unique_ptr<MobileDraftWyrleChatModel> model;
};

TEST_F(MobileDraftWyrleChatModelTest, TheAgentsLoadAtEachShowingUnderTheLoadingFlag)
{
    MobileDraftWyrleChatModel &draft = make();
    // The flag is up even before the first showing, so a new draft starts as loading and not as
    // having no agents.
    EXPECT_TRUE(draft.isLoadingRoles());
    draft.shown();
    ASSERT_EQ(loads.size(), 1);
    loads.last().finish({draftScreenRole("r1")});
    ASSERT_TRUE(pumpUntil([&] { return draft.load().isFinished(); }));
    EXPECT_FALSE(draft.isLoadingRoles());
    ASSERT_EQ(draft.roles().size(), 1);

    // Hidden before the next answer: the load ends without a trace.
    draft.hidden();
    draft.shown();
    // Showing again starts a new load although the roles of the first are still held.
    EXPECT_TRUE(draft.isLoadingRoles());
    draft.hidden();
    // Nobody answers this second load; it finishes because hiding cancels it. The earlier role
    // stays, and a cancelled load prints no failure line.
    ASSERT_TRUE(pumpUntil([&] { return draft.load().isFinished(); }));
    EXPECT_EQ(draft.roles().size(), 1);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(MobileDraftWyrleChatModelTest, AFailedLoadPrintsItsLineAndShowsTheComposerWithoutAgents)
{
    MobileDraftWyrleChatModel &draft = make();
    draft.shown();
    loads.last().finish({draftScreenRole("r1")});
    ASSERT_TRUE(pumpUntil([&] { return draft.load().isFinished(); }));
    // The first load left one role behind, so the empty list below shows that a failure clears old
    // roles and doesn't merely add none.
    draft.shown();
    loads.last().fail(std::make_exception_ptr(std::runtime_error("offline")));
    ASSERT_TRUE(pumpUntil([&] { return draft.load().isFinished(); }));

    EXPECT_EQ(printed, QStringList{QString::fromUtf8("❌ MobileDraftWyrleChatView: Failed to load roles for wyrle w1")});
    EXPECT_TRUE(draft.roles().isEmpty());
    EXPECT_FALSE(draft.isLoadingRoles());
}

TEST_F(MobileDraftWyrleChatModelTest, ChangesAreStoredBeforeTheOwnerIsToldAndTheThreadOnlyOnce)
{
    MobileDraftWyrleChatModel &draft = make({QStringLiteral("u2")});
    EXPECT_EQ(draft.localParticipantUserIds(), QSet<QString>{QStringLiteral("u2")});
    draft.participantUserIdsChanged({QStringLiteral("u2"), QStringLiteral("u3")});
    EXPECT_EQ(toldParticipants, QList<bool>{true});

    Thread created;
    created.id = QStringLiteral("made");
    draft.threadCreated(created);
    EXPECT_TRUE(storedWhenTold);
    Thread again;
    again.id = QStringLiteral("again");
    // Only the first created thread counts: the second is neither stored nor passed on to the
    // owner.
    draft.threadCreated(again);
    EXPECT_EQ(toldCreated, QStringList{QStringLiteral("made")});
    EXPECT_EQ(draft.createdThread(), created);
}

} // namespace
} // namespace quorell::test
