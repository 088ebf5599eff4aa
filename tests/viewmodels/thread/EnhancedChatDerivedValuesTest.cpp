/*
 * Checks the values a chat screen derives from its state, such as the error banner, local error
 * cards, the sending row and whether a turn is in flight. The plain tests pass values straight to
 * the functions in derived. The fixture tests build an EnhancedChatModel, change the session,
 * composer, user or screen state beneath it, and read the answer again. Several of them depend on
 * order, since the session is stored after the model exists.
 */
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/TurnStatusLineViewModel.h"
#include "services/appstate/FlowValues.h"
#include "tests/support/FakeAudioCapture.h"
#include "tests/viewmodels/thread/EnhancedChatModelFixture.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/thread/EnhancedChatDerivedValues.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

namespace derived = EnhancedChatDerivedValues;
using test::EnhancedChatModelFixture;
using test::sessionThread;

// The entry's id has a prefix and messageId does not: "m1" gives "message:m1" and "m1".
ChatTimelineEntry derivedBubble(const QString &id, const QString &role, const QString &content)
{
    return {MessageBubbleViewModel{.id = QStringLiteral("message:") + id,
        .messageId = id,
        .role = role,
        .content = content}};
}

ChatTimelineEntry derivedStatusCard(bool blocking)
{
    SystemStatusCardViewModel card;
    card.id = QStringLiteral("system-status:card");
    card.isBlocking = blocking;
    return {card};
}

TEST(EnhancedChatDerivedValues, TheBannerShowsTheFirstErrorWithTextAsStored)
{
    using Text = std::optional<QString>;
    struct Case
    {
        const char *name;
        Text voice;
        Text workspace;
        Text shown;
    };
    // Whitespace decides only whether a text is skipped and is not trimmed from the one shown: "
    // \n\t" falls through to "Event failed\n", which keeps its line break.
    const QList<Case> cases{
        {"voice first", QStringLiteral("  Mic lost  "), QStringLiteral("Event failed"), QStringLiteral("  Mic lost  ")},
        {"blank voice falls through", QStringLiteral(" \n\t"), QStringLiteral("Event failed\n"),
            QStringLiteral("Event failed\n")},
        {"both blank", QStringLiteral(" "), QStringLiteral("\n"), std::nullopt},
        {"none", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(derived::errorBannerText(c.voice, c.workspace), c.shown);
    }
}

TEST(EnhancedChatDerivedValues, AStreamErrorBecomesOneLocalCardOfTheRightKind)
{
    // The last argument picks the kind of card: true for a delivery error, false for a connection
    // error. The message is trimmed here, unlike the banner's text, and the key is built from the
    // thread id.
    const QList<SystemStatusCardViewModel> delivery =
        derived::localStreamStatuses(QStringLiteral("t1"), QStringLiteral("  Lost the stream \n"), true);
    ASSERT_EQ(delivery.size(), 1);
    EXPECT_EQ(delivery.first().statusKey, QStringLiteral("local-stream-error-t1"));
    EXPECT_EQ(delivery.first().displayState, SystemStatusDisplayState::localDeliveryError);
    EXPECT_EQ(delivery.first().message, QStringLiteral("Lost the stream"));

    const QList<SystemStatusCardViewModel> connection =
        derived::localStreamStatuses(QStringLiteral("t1"), QStringLiteral("Lost the stream"), false);
    ASSERT_EQ(connection.size(), 1);
    EXPECT_EQ(connection.first().displayState, SystemStatusDisplayState::localConnectionError);

    // Text that is blank after trimming gives no card, just as a missing error does.
    EXPECT_TRUE(derived::localStreamStatuses(QStringLiteral("t1"), QStringLiteral(" \n "), true).isEmpty());
    EXPECT_TRUE(derived::localStreamStatuses(QStringLiteral("t1"), std::nullopt, false).isEmpty());
}

TEST(EnhancedChatDerivedValues, TheSendingRowFollowsTheTimelineAndTheFlags)
{
    const ChatTimelineEntry question =
        derivedBubble(QStringLiteral("m1"), QStringLiteral("user"), QStringLiteral("Deploy?"));
    const ChatTimelineEntry answer =
        derivedBubble(QStringLiteral("m2"), QStringLiteral("assistant"), QStringLiteral("Deployed."));
    const ChatTimelineEntry statusLine{
        TurnStatusLineViewModel{.id = QStringLiteral("status:turn-1"), .turnId = QStringLiteral("turn-1")}};
    struct Case
    {
        const char *name;
        QList<ChatTimelineEntry> entries;
        derived::SendingRowInputs inputs;
        bool shows;
    };
    // With only isSending set, an assistant's answer, a status line or a blocking card hides the
    // row. A workspace or voice event shows it even after an answer, since that answer belongs to
    // an earlier question, but a blocking card hides it for a voice message too.
    const QList<Case> cases{
        {"sending, no answer yet", {question}, {.isSending = true}, true},
        {"sending, answer in", {question, answer}, {.isSending = true}, false},
        {"sending, a status line", {question, statusLine}, {.isSending = true}, false},
        {"sending, a blocking card", {question, derivedStatusCard(true)}, {.isSending = true}, false},
        {"sending, a card that does not block", {question, derivedStatusCard(false)}, {.isSending = true}, true},
        {"idle", {question}, {}, false},
        {"a workspace event", {question, answer}, {.isProcessingWorkspaceEvent = true}, true},
        {"a voice message", {question, answer}, {.isSubmittingVoiceEvent = true}, true},
        {"a voice message, blocked", {derivedStatusCard(true)}, {.isSubmittingVoiceEvent = true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(derived::showsSendingRow(c.entries, c.inputs), c.shows);
    }
    // A typed message being sent takes precedence: with both flags set, the row is not a voice
    // row.
    EXPECT_FALSE(derived::sendingRowIsVoice({.isSending = true, .isSubmittingVoiceEvent = true}));
    EXPECT_TRUE(derived::sendingRowIsVoice({.isProcessingWorkspaceEvent = true}));
    EXPECT_TRUE(derived::sendingRowIsVoice({.isSubmittingVoiceEvent = true}));
    EXPECT_FALSE(derived::sendingRowIsVoice({}));
}

class EnhancedChatDerivedValuesTest : public EnhancedChatModelFixture
{
protected:
    // The store is changed in a local variable, so it has to be set back for the session to see
    // the turn as completed.
    void completeTurn(StreamingSession &session)
    {
        TurnSessionStore store = session.turnSessionStore();
        store.markCompleted();
        session.setTurnSessionStore(store);
    }
};

TEST_F(EnhancedChatDerivedValuesTest, ATurnIsInFlightWhileSendingUntilItsRendererEnds)
{
    EnhancedChatModel &model = makeModel();
    EXPECT_FALSE(model.isTurnInFlight());
    // Sending without a session yet already counts as a turn in flight.
    EXPECT_TRUE(derived::isTurnInFlight(true, nullptr));

    const std::shared_ptr<StreamingSession> session = storedSession();
    // The session was stored after the model was made; this call makes the view model take it up,
    // and isSending is true from then on.
    model.viewModel()->syncStreamingSession();
    ASSERT_TRUE(model.viewModel()->isSending());
    EXPECT_TRUE(model.isTurnInFlight());
    EXPECT_FALSE(model.turnCompletedWithoutReply());

    completeTurn(*session);
    // The sending flag is still passed as true, so it is the completed session that ends the turn
    // and, below, hides the sending row.
    EXPECT_FALSE(derived::isTurnInFlight(true, session.get()));
    EXPECT_TRUE(derived::turnCompletedWithoutReply(session.get()));
    EXPECT_FALSE(derived::showsSendingRow({}, {.isSending = true, .session = session.get()}));
}

TEST_F(EnhancedChatDerivedValuesTest, DismissClearsOneErrorAtATimeInOrder)
{
    // A voice error needs a microphone.
    audioCapture = std::make_shared<test::FakeAudioCapture>();
    EnhancedChatModel &model = makeModel();
    ChatViewModel &vm = *model.viewModel();
    const std::shared_ptr<StreamingSession> session = storedSession();
    session->setError(QStringLiteral("Stream lost"));
    model.setVoiceCaptureError(QStringLiteral("Mic lost"));
    vm.composer().setWorkspaceEventError(QStringLiteral("Event failed"));

    // All three errors are set at this point. Each call clears the first one still present, in the
    // order voice, workspace event, stream, and leaves the later ones alone.
    model.dismissCurrentError();
    EXPECT_FALSE(model.voiceCaptureError());
    EXPECT_EQ(vm.composer().workspaceEventError(), QStringLiteral("Event failed"));
    EXPECT_EQ(session->error(), QStringLiteral("Stream lost"));

    model.dismissCurrentError();
    EXPECT_FALSE(vm.composer().workspaceEventError());
    EXPECT_EQ(session->error(), QStringLiteral("Stream lost"));

    model.dismissCurrentError();
    EXPECT_FALSE(session->error());
}

TEST_F(EnhancedChatDerivedValuesTest, OtherMembersLeaveOutOnlyTheSignedInUser)
{
    EnhancedChatModel &model = makeModel(WyrleType::shared);
    const auto member = [](const QString &id) { return WyrleMember{.userId = id, .role = QStringLiteral("member")}; };
    model.viewModel()->setWyrleMembers({member(QStringLiteral("me")), member(QStringLiteral("u2"))});
    setCurrentUser(QStringLiteral("me"));
    ASSERT_EQ(model.otherWyrleMembers().size(), 1);
    EXPECT_EQ(model.otherWyrleMembers().first().userId, QStringLiteral("u2"));
    // With nobody signed in there is no one to leave out, so both members count.
    setCurrentUser(std::nullopt);
    EXPECT_EQ(model.otherWyrleMembers().size(), 2);
}

TEST_F(EnhancedChatDerivedValuesTest, TheTimelineIsVisibleOnlyOnScreenAndUncovered)
{
    EnhancedChatModel &model = makeModel();
    bool covered = false;
    // The model keeps the callback and asks it at each reading, so changing the local flag is
    // enough to cover the timeline.
    model.setTimelineCoverCheck([&covered] { return covered; });
    // Uncovered is not sufficient: the timeline must also have been reported on screen.
    EXPECT_FALSE(model.isTimelineVisible());
    model.screenState().setIsTimelineOnScreen(true);
    EXPECT_TRUE(model.isTimelineVisible());
    covered = true;
    EXPECT_FALSE(model.isTimelineVisible());
}

TEST_F(EnhancedChatDerivedValuesTest, OpeningThisMacsSettingsAsksForItsPaneFromInline)
{
    EnhancedChatModel &model = makeModel();
    model.openLocalCodeFilesSettings();
    EXPECT_EQ(appState->flows().requestedSettingsPane(), WorkspaceTabType::localCodeFiles());
    EXPECT_EQ(appState->flows().settingsOpenedFrom(), AnalyticsEntryPoint::inlineContent);
    // filter matches by substring, so this counts each recorded call that mentions
    // openSettingsWindow and requires exactly one.
    EXPECT_EQ(screenCalls.filter(QStringLiteral("openSettingsWindow")).size(), 1);
}

} // namespace
} // namespace quorell
