// The thread screen's agent hand-off switch: who may flip it, and its save
// against the fake backend.

#include "api/threads/ThreadsAPI.h"
#include "services/account/BackendUser.h"
#include "services/threads/ThreadUpdateError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/thread/ThreadParticipantsFixture.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/thread/EnhancedChatHandoffs.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QString handoffsSaved = QStringLiteral("Agent hand-offs on");
// The apostrophe is the typographic one; a straight one would not compare equal.
const QString handoffsUnconfirmed = QStringLiteral("Couldn’t confirm the hand-off setting. Try again.");

// The flag is the value the backend reports as saved. It reaches the publish callback through the
// parsed thread, so true shows up there as a final 1.
QJsonObject handoffsThreadJson(bool handoffs)
{
    QJsonObject thread = object(R"({"id": "t/1", "user_id": "Owner-1", "created_at": "2026-01-01T00:00:00Z",
        "task_open_count": 0, "task_in_progress_count": 0, "task_done_count": 0, "decision_open_count": 0,
        "decision_revisiting_count": 0, "decision_decided_count": 0})");
    thread.insert(u8("agent_handoffs"), handoffs);
    return thread;
}

class EnhancedChatHandoffsTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so the base has to be called explicitly.
        APIClientFixture::SetUp();
        thread.id = u8("t/1");
        thread.userId = u8("owner-1");
        wyrle.id = u8("w1");
    }

    // Replaces any earlier object, so a reference from a previous call is no longer valid. Thread,
    // participants and generation are read through callbacks and follow later changes to the
    // fixture, but accountId is fixed here: a test that changes signedIn must call this again.
    EnhancedChatHandoffs &makeHandoffs()
    {
        handoffs = std::make_unique<EnhancedChatHandoffs>(EnhancedChatHandoffs::Dependencies{
            .thread = [this] { return thread; },
            .wyrle = [this] { return wyrle; },
            .threadParticipants = [this] { return participants; },
            .backendUser = backendUser,
            .accountId = signedIn.value_or(QString()),
            .bootstrapGeneration = [this] { return generation; },
            .saveAgentHandoffs =
                [this](QString threadId, bool enabled) {
                    return ThreadsAPI::setAgentHandoffs(std::move(threadId), enabled, *client);
                },
            .publishThreadUpdate =
                [this](const Thread &updated, const QString &uid, qint64 gen) {
                    // Writes thread id, account, generation and flag, for example "t/1 uid-1 7 1".
                    // The line is added before the possible throw, so a publish that fails is
                    // recorded as well.
                    published.append(
                        QStringLiteral("%1 %2 %3 %4").arg(updated.id, uid).arg(gen).arg(updated.agentHandoffs));
                    if (publishFails)
                        throw ThreadUpdateError(ThreadUpdateError::Code::deletedMeanwhile);
                    return storeTakes;
                },
            .announcer = announcer,
        });
        return *handoffs;
    }

    Thread thread;
    Wyrle wyrle;
    QList<ThreadParticipant> participants;
    // The person's backend id in the session.
    BackendUser backendUser{User{.id = u8("OWNER-1")}};
    qint64 generation = 7;
    bool storeTakes = true;
    bool publishFails = false;
    QStringList published;
    RecordingAnnouncer announcer;
    // Declared last so that it is destroyed first, while the members its callbacks and references
    // use still exist.
    std::unique_ptr<EnhancedChatHandoffs> handoffs;
};

TEST(EnhancedChatHandoffsRules, OnlyTheOwnerOfAThreadThatIsNoBoardMayChangeIt)
{
    Thread owned;
    owned.userId = u8("Owner-1");
    Wyrle personal;
    Wyrle shared;
    shared.wyrleType = WyrleType::shared;
    const auto surface = [&](std::optional<QString> type) {
        Thread t = owned;
        t.surfaceType = std::move(type);
        return t;
    };
    // The owner is spelled "Owner-1", "owner-1" and "OWNER-1" in this test, so the allowed cases
    // pass only if ids are compared without regard to case.
    const std::optional<QString> owner = u8("owner-1");
    const QList<ThreadParticipant> withOwner{participant(u8("someone")), participant(u8("OWNER-1"))};

    struct Case
    {
        const char *name;
        Thread thread;
        Wyrle wyrle;
        QList<ThreadParticipant> participants;
        std::optional<QString> user;
        bool may;
    };
    // Participants matter only for a shared wyrle. There an empty list refuses even the owner,
    // because it cannot be told apart from one not loaded yet. Only kanban, tasks and decisions
    // count as boards; an unfamiliar surface such as "notes" does not.
    const QList<Case> cases{
        {"no surface", owned, personal, {}, owner, true},
        {"discussion", surface(u8("discussion")), personal, {}, owner, true},
        {"another surface", surface(u8("notes")), personal, {}, owner, true},
        {"kanban", surface(u8("kanban")), personal, {}, owner, false},
        {"tasks", surface(u8("tasks")), personal, {}, owner, false},
        {"decisions", surface(u8("decisions")), personal, {}, owner, false},
        {"signed out", owned, personal, {}, std::nullopt, false},
        {"someone else", owned, personal, {}, u8("other"), false},
        {"shared, participants not loaded", owned, shared, {}, owner, false},
        {"shared, owner among them in another case", owned, shared, withOwner, owner, true},
        {"shared, owner not among them", owned, shared, {participant(u8("someone"))}, owner, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EnhancedChatHandoffs::canChangeAgentHandoffs(c.thread, c.wyrle, c.participants, c.user), c.may)
            << c.name;
}

TEST_F(EnhancedChatHandoffsTest, SavesOnceWithoutTheKeyPublishesTheThreadAndAnnounces)
{
    // Holding the reply keeps the save open, so the calls made in between meet a save in progress.
    const auto gate = backend.on("PUT", "/api/v1/threads/{id}/agent-handoffs").hold();
    EnhancedChatHandoffs &model = makeHandoffs();
    const std::optional<ComposerHandoffs> offered = model.composerHandoffs();
    ASSERT_TRUE(offered.has_value());
    EXPECT_FALSE(offered->isOn);

    offered->set(true);
    EXPECT_TRUE(model.isSaving()) << "saving from the call on";
    // Both calls arrive during a save and are dropped, not queued: a single thread is published in
    // the end.
    model.setAgentHandoffs(false);
    model.setAgentHandoffs(true);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    gate->release(fake::Reply::json(handoffsThreadJson(true)));
    ASSERT_TRUE(pumpUntil([&] { return !model.isSaving(); }));

    const fake::Request &put = sent();
    EXPECT_EQ(put.method, "PUT");
    // The slash in "t/1" is sent as %2F. Left as it is, it would split the id into two path
    // segments.
    EXPECT_EQ(put.target, "/api/v1/threads/t%2F1/agent-handoffs");
    EXPECT_EQ(object(put.body), object(R"({"enabled": true})"));
    EXPECT_FALSE(put.hasHeader("X-Wyrle-Key"));
    EXPECT_TRUE(keyAsked.isEmpty()) << "no account key is even asked for";
    EXPECT_EQ(published, QStringList{u8("t/1 uid-1 7 1")});
    EXPECT_EQ(announcer.texts(), QStringList{handoffsSaved});
    EXPECT_FALSE(model.hasError());
    EXPECT_FALSE(thread.agentHandoffs) << "the screen's thread changes only through its host";
}

TEST_F(EnhancedChatHandoffsTest, SendsNothingForTheCurrentValueOrWithoutAUser)
{
    backend.on("PUT", "/api/v1/threads/{id}/agent-handoffs").always(fake::Reply::json(handoffsThreadJson(true)));
    // The thread's flag is already off, so setting false changes nothing and no request goes out.
    makeHandoffs().setAgentHandoffs(false);
    signedIn.reset();
    makeHandoffs().setAgentHandoffs(true);
    thread.surfaceType = u8("kanban");
    // Signing in again leaves the kanban surface as the only reason for the third refusal.
    signedIn = u8("uid-1");
    EnhancedChatHandoffs &board = makeHandoffs();
    board.setAgentHandoffs(true);
    EXPECT_FALSE(board.composerHandoffs().has_value());
    // Gives a stray request time to reach the fake backend before the requests are counted.
    pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_FALSE(board.isSaving());
    EXPECT_FALSE(board.hasError());
}

TEST_F(EnhancedChatHandoffsTest, TheSwitchIsOfferedOnceTheUserRecordArrives)
{
    backendUser.set(std::nullopt);
    EnhancedChatHandoffs &model = makeHandoffs();
    EXPECT_FALSE(model.composerHandoffs().has_value()) << "nobody known yet";

    backendUser.set(User{.id = u8("OWNER-1")});
    // The same object now offers the switch, so the user record is read at each call and not kept
    // from construction.
    EXPECT_TRUE(model.composerHandoffs().has_value());
}

// The switch goes with its screen, and the screen with its account's content:
// a save answered after a sign-out or a switch publishes and announces nothing.
TEST_F(EnhancedChatHandoffsTest, ASaveAnsweredAfterTheScreenWentPublishesNothing)
{
    const auto gate = backend.on("PUT", "/api/v1/threads/{id}/agent-handoffs").hold();
    makeHandoffs().setAgentHandoffs(true);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    handoffs.reset();
    gate->release(fake::Reply::json(handoffsThreadJson(true)));
    // Nothing is expected to happen, so there is no condition to wait for; a few passes give the
    // late reply time to arrive.
    runLoopPasses(3);
    EXPECT_TRUE(published.isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_EQ(backend.requests().size(), 1) << "nothing asked again";
}

TEST_F(EnhancedChatHandoffsTest, AnUnconfirmedSaveFailsVisiblyUntilTheNextStarts)
{
    // The first request gets the 500 and later ones succeed, so the second save can fail only in
    // publishing.
    backend.on("PUT", "/api/v1/threads/{id}/agent-handoffs")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("nope")}}, 500))
        .always(fake::Reply::json(handoffsThreadJson(true)));
    EnhancedChatHandoffs &model = makeHandoffs();
    model.setAgentHandoffs(true);
    ASSERT_TRUE(pumpUntil([&] { return !model.isSaving(); }));
    EXPECT_TRUE(model.hasError());
    EXPECT_TRUE(model.composerHandoffs()->failed);
    EXPECT_EQ(announcer.texts(), QStringList{handoffsUnconfirmed});
    EXPECT_TRUE(published.isEmpty());

    model.setAgentHandoffs(true);
    EXPECT_FALSE(model.hasError()) << "a new save starts without the old error";
    // Set while the second request is still out, since publishing happens only after its reply.
    publishFails = true;
    ASSERT_TRUE(pumpUntil([&] { return !model.isSaving(); }));
    EXPECT_TRUE(model.hasError()) << "a thread deleted meanwhile is no confirmation";
    EXPECT_EQ(announcer.texts(), (QStringList{handoffsUnconfirmed, handoffsUnconfirmed}));
}

TEST_F(EnhancedChatHandoffsTest, AResetStoreOrAThreadItDidNotTakeEndsTheSaveSilently)
{
    fake::Route &route = backend.on("PUT", "/api/v1/threads/{id}/agent-handoffs");
    const auto gate = route.hold();
    // The replies are used up in order: the held one for the first save, the 500 for the second,
    // and success from the third on.
    route.once(fake::Reply::json(QJsonObject{}, 500)).always(fake::Reply::json(handoffsThreadJson(true)));
    EnhancedChatHandoffs &model = makeHandoffs();

    model.setAgentHandoffs(true);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // The generation moves from 7 to 8 while the request is out. The save still publishes with 7,
    // but the changed number keeps it from announcing, although the store took the thread.
    generation = 8;
    gate->release(fake::Reply::json(handoffsThreadJson(true)));
    ASSERT_TRUE(pumpUntil([&] { return !model.isSaving(); }));
    EXPECT_EQ(published, QStringList{u8("t/1 uid-1 7 1")}) << "published under the generation it began with";
    EXPECT_TRUE(announcer.texts().isEmpty());

    model.setAgentHandoffs(true);
    // This save began at 8, so its 500 arrives under another generation and raises no error.
    generation = 9;
    ASSERT_TRUE(pumpUntil([&] { return !model.isSaving(); }));
    EXPECT_FALSE(model.hasError()) << "a failure after a reset is dropped";
    EXPECT_TRUE(announcer.texts().isEmpty());

    // The generation now stays at 9 throughout, so the store's refusal alone explains the silence.
    storeTakes = false;
    model.setAgentHandoffs(true);
    ASSERT_TRUE(pumpUntil([&] { return !model.isSaving(); }));
    EXPECT_FALSE(model.hasError());
    EXPECT_TRUE(announcer.texts().isEmpty()) << "nothing to announce when the store kept its thread";
}

} // namespace
} // namespace quorell::test
