/*
 * Drives the microphone, Space hold, Escape and stop actions of the composer and watches what
 * reaches the owner. The owner passes its state and hooks in through setInputs, and the actions
 * answer by calling those hooks; whether a recording runs is known only from the next inputs.
 * Between a start and that report the actions keep a press of their own, so a test has to pass new
 * inputs wherever the real owner would. Starting also removes the thread's queue failure from the
 * streaming manager, which tells its listeners.
 */
#include "viewmodels/composer/ComposerSendActions.h"

#include "services/streaming/ChatStreamingManager.h"
#include "tests/services/streaming/StreamingManagerFixture.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// The send actions over a real streaming manager that holds a queue failure
// for "t1" and one for "t2"; the owner's hooks write into `calls`.
class ComposerSendActionsTest : public StreamingManagerFixture
{
protected:
    // The manager has to exist first, because the actions are built over its records. The inputs
    // come last, and they bring the hooks and the thread id that the tests rely on.
    void SetUp() override
    {
        makeManager();
        manager->records().setQueueFailures({{QStringLiteral("t1"), QStringLiteral("Couldn't send")},
            {QStringLiteral("t2"), QStringLiteral("Other thread")}});
        actions = std::make_unique<ComposerSendActions>(
            ComposerSendActions::Dependencies{.turnRecords = manager->records(), .analytics = service()});
        actions->setInputs(inputs());
    }

    // The actions work on the manager's records, so they are released before the base class takes
    // the manager down.
    void TearDown() override
    {
        actions.reset();
        StreamingManagerFixture::TearDown();
    }

    // A state in which the mic can be used: verified key, no text, all three voice hooks. The
    // argument changes just what the owner reports about a recording.
    ComposerSendActions::Inputs inputs(bool recording = false)
    {
        ComposerSendActions::Inputs in;
        in.state.isKeyVerified = true;
        in.state.isRecordingVoice = recording;
        in.voice = ComposerVoiceCallbacks{
            .start = [this] { hooks << QStringLiteral("start"); },
            .stop = [this] { hooks << QStringLiteral("stop"); },
            .cancel = [this] { hooks << QStringLiteral("cancel"); },
        };
        in.threadId = QStringLiteral("t1");
        in.onStop = [this] { hooks << QStringLiteral("onStop"); };
        return in;
    }

    // Holds the hook calls in the order they came, so a test can check sequence and repeats
    // together.
    QStringList hooks;
    std::unique_ptr<ComposerSendActions> actions;
};

TEST_F(ComposerSendActionsTest, AClickStartsARecordingAndClearsOnlyThisThreadsFailureLine)
{
    // Two objects signal separately: the manager for the removed failure line, the actions for the
    // new press.
    QSignalSpy managerChanges(manager.get(), &ChatStreamingManager::changed);
    QSignalSpy pressChanges(actions.get(), &ComposerSendActions::changed);
    actions->micClicked();
    EXPECT_EQ(hooks, QStringList{QStringLiteral("start")});
    EXPECT_TRUE(actions->isVoicePressActive());
    EXPECT_FALSE(actions->isSpaceHoldRecording());
    // The inputs name t1, so its entry is removed and the one for t2 stays.
    EXPECT_EQ(manager->records().queueFailures().keys(), QStringList{QStringLiteral("t2")});
    EXPECT_EQ(managerChanges.size(), 1);
    EXPECT_EQ(pressChanges.size(), 1);

    // Nothing left to clear: the manager hears nothing.
    actions->clearQueueFailure();
    EXPECT_EQ(managerChanges.size(), 1);
}

TEST_F(ComposerSendActionsTest, AClickWhileRecordingSendsAndEscapeCancels)
{
    // The reported recording turns the same click from a start into a stop.
    actions->setInputs(inputs(true));
    actions->micClicked();
    EXPECT_EQ(hooks, QStringList{QStringLiteral("stop")});
    EXPECT_EQ(manager->records().queueFailures().size(), 2) << "sending a recording is no new start";

    hooks.clear();
    const ComposerVoiceHoldHandlers handlers = actions->editorHandlers();
    // Stops the test here if there is no handler, since calling an empty std::function throws. The
    // handlers were fetched while a recording was reported, which is what makes the Escape one
    // present.
    ASSERT_TRUE(handlers.onEscape);
    handlers.onEscape();
    EXPECT_EQ(hooks, QStringList{QStringLiteral("cancel")});
}

TEST_F(ComposerSendActionsTest, AHeldSpaceRecordsOnceAndItsReleaseSends)
{
    actions->beginVoiceHold();
    EXPECT_TRUE(actions->isSpaceHoldRecording());
    EXPECT_TRUE(actions->isVoicePressActive());
    // The owner reports the recording; a second hold starts nothing.
    actions->setInputs(inputs(true));
    actions->beginVoiceHold();
    EXPECT_EQ(hooks, QStringList{QStringLiteral("start")});
    // Ends the press and calls stop, but leaves the Space mark, which is reset by the click
    // further down.
    actions->finishVoiceRecording();
    EXPECT_FALSE(actions->isVoicePressActive());
    EXPECT_TRUE(actions->isSpaceHoldRecording()) << "kept until the next start";
    EXPECT_EQ(hooks, (QStringList{QStringLiteral("start"), QStringLiteral("stop")}));
    // A click starts afresh and is no Space hold.
    actions->setInputs(inputs(false));
    actions->micClicked();
    EXPECT_FALSE(actions->isSpaceHoldRecording());
}

TEST_F(ComposerSendActionsTest, EndingWithoutARecordingOrAPressCallsNobody)
{
    // Neither a recording nor a press exists, so both calls end without reaching a hook.
    actions->finishVoiceRecording();
    actions->cancelVoiceRecording();
    EXPECT_TRUE(hooks.isEmpty());
    // A press the owner has not yet turned into a recording still ends.
    actions->micClicked();
    // The inputs still say that nothing records; the press left by the click is enough for the
    // cancel to reach the owner.
    actions->cancelVoiceRecording();
    EXPECT_EQ(hooks, (QStringList{QStringLiteral("start"), QStringLiteral("cancel")}));
}

TEST_F(ComposerSendActionsTest, ADisabledMicStartsNothingAndClearsNothing)
{
    ComposerSendActions::Inputs in = inputs();
    // An unverified key blocks both ways to start, the click and the hold.
    in.state.isKeyVerified = false;
    actions->setInputs(in);
    actions->micClicked();
    actions->beginVoiceHold();
    in = inputs();
    // Start and stop are still set, so one missing hook is enough. A recording that could be
    // started but not cancelled is thereby ruled out.
    in.voice.cancel = {};
    actions->setInputs(in);
    EXPECT_TRUE(actions->isMicDisabled()) << "a missing hook disables the mic";
    actions->micClicked();
    EXPECT_TRUE(hooks.isEmpty());
    EXPECT_FALSE(actions->isVoicePressActive());
    // Both failure lines are still there, so a click that is refused leaves the old message in
    // view.
    EXPECT_EQ(manager->records().queueFailures().size(), 2);
}

TEST_F(ComposerSendActionsTest, TheEditorGetsHoldHandlersOnlyWhileAHoldMayRecord)
{
    ComposerVoiceHoldHandlers handlers = actions->editorHandlers();
    EXPECT_TRUE(handlers.onVoiceHoldStart && handlers.onVoiceHoldStop && handlers.onVoiceHoldCancel);
    EXPECT_FALSE(handlers.onEscape) << "Escape is the editor's own while nothing records";
    ComposerSendActions::Inputs in = inputs();
    // Typed text takes the hold handlers away, so the editor gets none while there is something in
    // it.
    in.state.text = QStringLiteral("typed");
    actions->setInputs(in);
    handlers = actions->editorHandlers();
    EXPECT_FALSE(handlers.onVoiceHoldStart || handlers.onVoiceHoldStop || handlers.onVoiceHoldCancel);
    // A handler kept past the controller's end does nothing.
    actions->setInputs(inputs());
    handlers = actions->editorHandlers();
    // The copied handler outlives the object it came from, so it has to notice that the actions
    // are gone before using them.
    actions.reset();
    handlers.onVoiceHoldStart();
    EXPECT_TRUE(hooks.isEmpty());
}

TEST_F(ComposerSendActionsTest, AnOwnerThatAnswersAtOnceIsSafe)
{
    // The owner passes new inputs from inside its start hook, and drops the
    // composer when the failure line goes: neither may touch freed hooks.
    ComposerSendActions::Inputs in = inputs();
    // This hook replaces the inputs that hold it while it is still running. What the actions call,
    // or read afterwards, must therefore not depend on the stored copy.
    in.voice.start = [this] {
        hooks << QStringLiteral("start");
        actions->setInputs(inputs(true));
    };
    actions->setInputs(in);
    actions->micClicked();
    EXPECT_EQ(hooks, QStringList{QStringLiteral("start")});

    actions->setInputs(inputs());
    // Puts a failure back for t1; without one the click would clear nothing and the manager would
    // send no signal.
    manager->records().setQueueFailures({{QStringLiteral("t1"), QStringLiteral("again")}});
    // Destroys the actions from inside their own click. Using them as the context object also ends
    // the connection with them.
    QObject::connect(manager.get(), &ChatStreamingManager::changed, actions.get(), [this] { actions.reset(); });
    EXPECT_NO_FATAL_FAILURE(actions->micClicked());
    EXPECT_EQ(actions, nullptr);
    // Still the one start from the first half: the line is cleared before the hook is called, and
    // once the actions are gone the start is dropped.
    EXPECT_EQ(hooks, QStringList{QStringLiteral("start")});
}

TEST_F(ComposerSendActionsTest, StopRecordsAnInlineThreadStopThenStops)
{
    actions->stopRunningTurn();
    const QList<RecordingAnalyticsClient::Event> intents = client.named(QStringLiteral("action_intent"));
    // Must hold before the first event is read below, since an empty list has no element 0.
    ASSERT_EQ(intents.size(), 1);
    EXPECT_EQ(text(intents[0][QStringLiteral("feature")]), QStringLiteral("thread"));
    EXPECT_EQ(text(intents[0][QStringLiteral("action")]), QStringLiteral("stop"));
    EXPECT_EQ(text(intents[0][QStringLiteral("entry_point")]), QStringLiteral("inline"));
    EXPECT_EQ(hooks, QStringList{QStringLiteral("onStop")});

    // The caller chooses the entry point here, whereas stopRunningTurn above gave inline. The last
    // argument is left empty and the event is still recorded.
    stopTurn(service(), AnalyticsEntryPoint::menuCommand, {});
    EXPECT_EQ(text(client.named(QStringLiteral("action_intent")).last()[QStringLiteral("entry_point")]),
        QStringLiteral("menu_command"));
}

} // namespace
} // namespace quorell::test
