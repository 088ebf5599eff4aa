// The thread's bottom bar: what it hands the composer, when the steering
// overlay and the steer prompt show, and how their actions reach the view
// model, the streaming manager and the screen.

#include "ui/thread/ThreadBottomBar.h"

#include "base/notify/NotificationBus.h"
#include "tests/services/appstate/QuietAppState.h"
#include "services/voice/VoiceCaptureService.h"
#include "tests/support/Async.h"
#include "tests/support/FakeAudioCapture.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "tests/viewmodels/thread/ThreadParticipantsFixture.h"
#include "ui/design/StonePalette.h"
#include "ui/design/RisingHost.h"
#include "ui/composer/MessageComposer.h"
#include "ui/message/PostCancelSteerPrompt.h"
#include "ui/message/TurnSteeringOverlay.h"
#include "ui/thread/ThreadParticipantsBar.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/thread/EnhancedChatVoice.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPalette>
#include <QtCore/QVariantAnimation>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The signed-in person me-1; Alice is another member. coder (c) is the agent.
class ThreadBottomBarTest : public ChatViewModelFixture
{
protected:
    // Prepares what makeBar() hands on: the participants backend with its standing answer of two
    // people, the roles, the signed-in user and the app state.
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        // The recorder already holds this folder's path from construction. A fatal failure here
        // keeps the test body from running without a folder to record into.
        ASSERT_TRUE(temp.isValid());
        people.start();
        people.lists().always(fake::Reply::json(
            QJsonArray{participantJson(u8("me-1"), u8("Me")), participantJson(u8("alice-id"), u8("Alice"))}));
        roles = {Role{.id = u8("c"), .name = u8("coder")}};
        setCurrentUser(u8("me-1"));
        appState = makeQuietAppState(viewModelJourneys, bus, defaults);
    }

    // Runs against the order of building. The bar was given references to the app state, the voice
    // part, the participants and the view model, so it goes first, and the base fixture, which
    // made the view model, ends last.
    void TearDown() override
    {
        bar.reset();
        appState.reset();
        voice.reset();
        people.stop();
        ChatViewModelFixture::TearDown();
    }

    // Makes the view model, the voice part and then the bar, each given references to the ones
    // before. The callbacks read the fixture's fields when they are called, so a test can change
    // inFlight or thread afterwards and the bar picks it up the next time it asks.
    ThreadBottomBar &makeBar(WyrleType type)
    {
        ChatViewModel &model = makeViewModel(type);
        // Both people are members even in a personal wyrle, which gives the first test a list that
        // the composer must not offer.
        model.setWyrleMembers({member(u8("me-1"), u8("Me")), member(u8("alice-id"), u8("Alice"))});
        voice = std::make_unique<EnhancedChatVoice>(EnhancedChatVoice::Dependencies{
            .viewModel = model,
            .capture = recorder,
            .uploadFile = [](QByteArray, QString, QString, QString) -> QCoro::Task<FileAttachmentDetail> {
                co_return FileAttachmentDetail{};
            },
            .accountId = firebaseUserId.value_or(QString()),
        });
        bar = std::make_unique<ThreadBottomBar>(ThreadBottomBar::Dependencies{
            .viewModel = model,
            .composer = {.appState = *appState,
                .announcer = announcer,
                .analytics = service(),
                .clock = clock,
                .turnRecords = manager->records(),
                .journeys = viewModelJourneys},
            .voice = *voice,
            .threads = *people.threads,
            .thread = [this] { return thread; },
            .wyrle = [this] { return wyrle; },
            .autoFocusComposer = true,
            .stopRunningTurn = [this] { ++stops; },
            .isTurnInFlight = [this] { return inFlight; },
            .isProcessingVoiceOrWorkspaceEvent = [] { return false; },
            .otherWyrleMembers = [this] { return WyrleMember::excludingUser(vm->wyrleMembers(), u8("me-1")); },
            .recipient = [] { return ComposerRecipient{.agentName = u8("coder")}; },
            .peopleBar = [this]() -> std::optional<EnhancedChatRecipients::PeopleBar> {
                // Without a value the composer gets no people bar; the wyrle's type decides, not
                // the number of its members.
                if (wyrle.wyrleType != WyrleType::shared)
                    return std::nullopt;
                return EnhancedChatRecipients::PeopleBar{.wyrle = wyrle,
                    .threadId = thread.id,
                    .members = vm->wyrleMembers(),
                    .currentUserId = u8("me-1")};
            },
            .sendBlocker = [] { return std::optional<ComposerSendBlocker>(); },
            .participants = [this] { return people.hostList; },
            .setParticipants = [this](const QList<ThreadParticipant> &list) { people.hostList = list; },
        });
        // No layout holds the bar, so it is given the height it asks for.
        bar->resize(720, bar->sizeHint().height());
        return *bar;
    }

    // What the bar last handed the composer, callbacks included. Tests call those callbacks
    // directly, in place of the gesture that would trigger them in the composer.
    const MessageComposerInputs &composerInputs() const { return bar->composer().model().inputs(); }

    NotificationBus bus;
    std::unique_ptr<AppState> appState;
    QTemporaryDir temp;
    FakeAudioCapture microphone;
    // Built from microphone, clock and temp, so it has to be declared after the two that are
    // members here.
    VoiceCaptureService recorder{{.capture = microphone, .clock = clock, .temporaryFolder = temp.path()}};
    ThreadParticipantsBackend people;
    std::unique_ptr<EnhancedChatVoice> voice;
    test::AppTheme appTheme;
    std::unique_ptr<ThreadBottomBar> bar;
    // The answer to isTurnInFlight. It is a plain field that announces nothing, so a change shows
    // only once the bar asks again.
    bool inFlight = false;
    // Counts calls of stopRunningTurn, whichever control they came from.
    int stops = 0;
};

TEST_F(ThreadBottomBarTest, TheComposerCarriesTheThreadsInputsAndOffersNoPeopleInAPersonalWyrle)
{
    thread.initialAction = u8("summarize");
    makeBar(WyrleType::personal);
    // Set after the bar was built and with no refresh(): a change in the view model's composing
    // part has to reach the composer by itself.
    vm->composer().setMessageText(u8("draft"));
    EXPECT_EQ(bar->findChild<TurnSteeringOverlay *>(), nullptr);
    EXPECT_EQ(bar->findChild<PostCancelSteerPrompt *>(), nullptr);
    EXPECT_EQ(bar->findChild<MessageComposer *>(u8("MessageComposer")), &bar->composer());
    const MessageComposerInputs &in = composerInputs();
    EXPECT_EQ(in.messageText, u8("draft"));
    EXPECT_EQ(in.threadId, sessionThread);
    // The draft is kept per thread, under the thread's id with a prefix.
    EXPECT_EQ(in.draftKey, u8("thread:") + sessionThread);
    EXPECT_FALSE(in.isDisabled);
    EXPECT_TRUE(in.allowsAttachments);
    EXPECT_TRUE(in.autoFocus);
    EXPECT_FALSE(in.takesVoiceOverFocus);
    EXPECT_TRUE(bar->composer().model().isKeyVerified());
    EXPECT_EQ(in.initialAction, u8("summarize"));
    EXPECT_EQ(in.mentionableRoles, roles);
    EXPECT_TRUE(in.mentionableMembers.isEmpty()) << "whatever the member list holds";
    EXPECT_EQ(in.recipient.agentName, u8("coder"));
    EXPECT_EQ(bar->composer().peopleBar(), nullptr);
    EXPECT_EQ(in.replyingToPreview, std::nullopt);

    // The way back: text typed in the composer lands in the view model.
    bar->composer().model().textEdited(u8("typed"));
    EXPECT_EQ(vm->composer().messageText(), u8("typed"));
    ChatMessage replied;
    replied.id = u8("m1");
    // The preview has a single line, so the line break has to come out as a space.
    replied.content = u8("line one\nline two");
    vm->composer().setReplyingTo(replied);
    EXPECT_EQ(composerInputs().replyingToPreview, u8("line one line two"));
    composerInputs().onCancelReply();
    EXPECT_FALSE(vm->composer().replyingTo().has_value());

    // Nothing signals this change, so refresh() is what makes the bar ask again; without it the
    // composer would go on showing no running agent.
    inFlight = true;
    bar->refresh();
    EXPECT_TRUE(composerInputs().isAgentRunning) << "the screen's derived values on refresh";
    ASSERT_TRUE(bar->composer().model().stopAction()) << "the Thread menu's Stop";
}

TEST_F(ThreadBottomBarTest, TheSteeringOverlayFollowsTheModeInPlaceAndItsActionsReachTheTurn)
{
    makeBar(WyrleType::personal);
    // Shown as a person sees it, so the clicks land where the buttons are laid out.
    bar->resize(800, 600);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    // The test writes the session's fields directly and then calls refresh() for the bar to read
    // them.
    std::shared_ptr<StreamingSession> session = storedSession();
    session->turnStatus = u8("paused");
    session->tasks = {AgentTask{.id = u8("t1"), .title = u8("Check")}};
    bar->refresh();
    auto *overlay = bar->findChild<TurnSteeringOverlay *>(u8("TurnSteeringOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->mode(), TurnSteeringMode::paused(session->tasks));
    EXPECT_NE(overlay->findChild<QWidget *>(u8("task-t1")), nullptr);
    EXPECT_EQ(overlay->findChild<QPlainTextEdit *>(u8("steering-addendum")), nullptr)
        << "no context to type that the resume would drop";

    // The mode carries the tasks, so a second task makes a different mode. The same pointer
    // afterwards shows that the overlay was updated and not rebuilt, which would also start its
    // rise again.
    session->tasks.append(AgentTask{.id = u8("t2"), .title = u8("Ship")});
    bar->refresh();
    EXPECT_EQ(bar->findChild<TurnSteeringOverlay *>(u8("TurnSteeringOverlay")), overlay) << "updated in place";

    // Counts the first stop; the overlay's cancel button, clicked below, makes it two.
    composerInputs().onStop();
    auto *cancel = overlay->findChild<QAbstractButton *>(u8("steering-cancel"));
    ASSERT_NE(cancel, nullptr);
    // The overlay moves while it rises, so a click sent through the window before the end could
    // miss the button.
    ASSERT_TRUE(pumpUntil([&] { return overlay->rise().progress() == 1; })) << "risen into place";
    test::clickThroughWindow(*cancel);
    EXPECT_EQ(stops, 2) << "the composer's and the overlay's stop are the screen's one";

    test::clickThroughWindow(*overlay->findChild<QAbstractButton *>(u8("steering-resume")));
    EXPECT_EQ(session->turnStatus, u8("resuming")) << "Resume asks the manager to resume the turn";
    // Taken before refresh(), because the raw overlay pointer must not be used once the overlay
    // may be deleted.
    const QPointer<TurnSteeringOverlay> gone(overlay);
    bar->refresh();
    // Accepts an overlay that is hidden or already deleted; what matters is that nobody sees it
    // after refresh() returns.
    EXPECT_FALSE(gone && gone->isVisible()) << "hidden at once with the mode";
    // The deletion waits for the event loop, so an overlay whose own button started the change is
    // not destroyed while that click is still being handled.
    pumpEvents();
    EXPECT_TRUE(gone.isNull()) << "deleted once the action has returned";
}

TEST_F(ThreadBottomBarTest, TheSteerPromptNeedsAStoppedTurnAndBothActionsHideIt)
{
    makeBar(WyrleType::personal);
    // The flag alone is not enough. The prompt acts on a particular turn, so it appears only when
    // the id of a stopped turn is there too, and then without a refresh().
    vm->composer().setShowSteerPrompt(true);
    EXPECT_EQ(bar->findChild<PostCancelSteerPrompt *>(), nullptr) << "no prompt without a stopped turn";

    vm->composer().setPendingSteeredFromTurnId(u8("turn-1"));
    auto *prompt = bar->findChild<PostCancelSteerPrompt *>(u8("PostCancelSteerPrompt"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->cancelledTurnId(), u8("turn-1"));
    // Steering hides the prompt but leaves the id in place, so the view model still knows which
    // turn is being steered from.
    QTest::mouseClick(prompt->findChild<QAbstractButton *>(u8("steer-prompt-steer")), Qt::LeftButton);
    EXPECT_FALSE(vm->composer().showSteerPrompt());
    EXPECT_EQ(vm->composer().pendingSteeredFromTurnId(), u8("turn-1")) << "steering keeps the turn";
    pumpEvents();
    EXPECT_EQ(bar->findChild<PostCancelSteerPrompt *>(), nullptr);

    // The id is still pending from the steering above, so raising the flag again is all it takes
    // to bring the prompt back.
    vm->composer().setShowSteerPrompt(true);
    prompt = bar->findChild<PostCancelSteerPrompt *>();
    ASSERT_NE(prompt, nullptr);
    // Dismissing clears both the flag and the id, unlike steering, which clears just the flag.
    QTest::mouseClick(prompt->findChild<QAbstractButton *>(u8("steer-prompt-dismiss")), Qt::LeftButton);
    EXPECT_FALSE(vm->composer().showSteerPrompt());
    EXPECT_EQ(vm->composer().pendingSteeredFromTurnId(), std::nullopt) << "dismissing drops it";
    pumpEvents();
    EXPECT_EQ(bar->findChild<PostCancelSteerPrompt *>(), nullptr);
}

TEST_F(ThreadBottomBarTest, TheComposersVoiceGesturesReachTheVoicePart)
{
    makeBar(WyrleType::personal);
    // Recording starts asynchronously, so the test pumps events until the composer's inputs report
    // it.
    composerInputs().onVoiceRecordStart();
    ASSERT_TRUE(pumpUntil([&] { return composerInputs().isRecordingVoice; }));

    // Puts up an error so that the cancel has something to clear.
    voice->setVoiceCaptureError(u8("shown"));
    composerInputs().onVoiceRecordCancel();
    EXPECT_FALSE(voice->voiceCaptureError().has_value()) << "cleared before the recorder is cancelled";
    // The order in one picture: when the callback returns the error is gone, yet the recorder is
    // still running. It stops later, and the wait below sees that reach the composer.
    EXPECT_TRUE(recorder.isRecording());
    ASSERT_TRUE(pumpUntil([&] { return !composerInputs().isRecordingVoice; }));
}

TEST_F(ThreadBottomBarTest, ASharedThreadShowsItsPeopleInTheComposerAndTheBarReportsItsHeight)
{
    makeBar(WyrleType::shared);
    // Attached before anything is added to the bar, so that no change of height is missed.
    QSignalSpy heights(bar.get(), &ThreadBottomBar::heightChanged);
    std::shared_ptr<StreamingSession> session = storedSession();
    // The status is written before the composer's setters run, and no refresh() follows; the
    // overlay must still be there when it is looked up below.
    session->turnStatus = u8("paused");
    vm->composer().setShowSteerPrompt(true);
    vm->composer().setPendingSteeredFromTurnId(u8("turn-1"));
    // The signed-in me-1 is left out, so of the two members only Alice can be mentioned.
    EXPECT_EQ(composerInputs().mentionableMembers, QList<WyrleMember>{member(u8("alice-id"), u8("Alice"))});
    auto *peopleBar = bar->findChild<ThreadParticipantsBar *>();
    ASSERT_NE(peopleBar, nullptr);
    EXPECT_EQ(bar->composer().peopleBar(), peopleBar);
    EXPECT_TRUE(peopleBar->isCompact());
    EXPECT_EQ(peopleBar->model().threadId(), sessionThread);

    ASSERT_NE(bar->findChild<TurnSteeringOverlay *>(), nullptr);
    ASSERT_NE(bar->findChild<PostCancelSteerPrompt *>(), nullptr);
    bar->resize(720, bar->sizeHint().height());
    bar->show();
    // The list starts in the backend and arrives through setParticipants, so two entries in
    // hostList mean that the load has finished.
    ASSERT_TRUE(pumpUntil([&] { return people.hostList.size() == 2; })) << "the bar loads the participants";
    pumpEvents();
    // Asked for again, because the loaded participants and the shown parts can change the height
    // the bar wants.
    bar->resize(720, bar->sizeHint().height());
    // Both risen into place, as they are a moment after they appear.
    for (RisingHost *rise :
        {&bar->findChild<TurnSteeringOverlay *>()->rise(), &bar->findChild<PostCancelSteerPrompt *>()->rise()})
        rise->animation()->setCurrentTime(rise->animation()->duration());
    // Lets the repaint and layout that follow the jump to the end of both animations happen before
    // the picture is taken.
    pumpEvents();
    const QImage image = grabAndSave(*bar, u8("ThreadBottomBar"));
    EXPECT_FALSE(heights.isEmpty());
    // The last height reported has to match the real one; a value left over from before the final
    // resize would fail here.
    EXPECT_EQ(heights.last().at(0).toInt(), bar->height());
    EXPECT_GT(image.height(), 3 * 40);
}

} // namespace
} // namespace quorell::test
