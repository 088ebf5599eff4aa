/*
 * Checks the rules that decide what the composer's send row offers: whether the mic works or
 * shows, whether holding Space records, whether sending is blocked, which notice or hint is shown,
 * and what the button slot holds. The rules take plain values, so a test builds a state, changes a
 * field or two and compares the answer, with no event loop or widget. The mic, Space and send
 * tests start from one ready baseline and walk a table of small changes. The notice and hint tests
 * instead edit one turn step by step, so the order of their lines matters.
 */
#include "viewmodels/composer/ComposerSendControls.h"

#include "viewmodels/composer/ComposerInputs.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A composer that could record and send "hi" now.
ComposerSendState readyToRecord()
{
    // The text is empty here, so a test about sending has to set some first: a blank text blocks
    // the send by itself.
    return ComposerSendState{.text = QString(),
        .isDisabled = false,
        .isKeyVerified = true,
        .isUploading = false,
        .isSubmittingSend = false,
        .isRecordingVoice = false,
        .hasSendBlocker = false,
        .isVoiceBusy = false,
        .hasVoiceCallbacks = true};
}

struct MicCase
{
    const char *name;
    // A plain function pointer is enough because the lambdas capture nothing; a case that needs a
    // capture would not convert to it.
    void (*change)(ComposerSendState &);
    // The expected answer in the sense of the table that uses it: the mic test compares it
    // directly, the Space test compares its negation.
    bool disabled;
};

TEST(ComposerSendControls, TheMicRuleKeepsARunningRecordingSendable)
{
    // Most conditions come alone and again with a recording running. A blocker, a busy voice, a
    // disabled composer or an unchecked key stops a new recording but leaves a running one usable.
    // A send in progress or missing callbacks disables the mic in both cases, and an upload does
    // so even during a recording.
    const MicCase cases[] = {
        {"ready", [](ComposerSendState &) {}, false},
        {"blocker", [](ComposerSendState &s) { s.hasSendBlocker = true; }, true},
        {"blocker while recording", [](ComposerSendState &s) { s.hasSendBlocker = s.isRecordingVoice = true; }, false},
        {"sending", [](ComposerSendState &s) { s.isSubmittingSend = true; }, true},
        {"sending while recording", [](ComposerSendState &s) { s.isSubmittingSend = s.isRecordingVoice = true; }, true},
        {"no callbacks", [](ComposerSendState &s) { s.hasVoiceCallbacks = false; }, true},
        {"no callbacks while recording",
            [](ComposerSendState &s) {
                s.hasVoiceCallbacks = false;
                s.isRecordingVoice = true;
            },
            true},
        {"busy", [](ComposerSendState &s) { s.isVoiceBusy = true; }, true},
        {"busy while recording", [](ComposerSendState &s) { s.isVoiceBusy = s.isRecordingVoice = true; }, false},
        {"uploading while recording", [](ComposerSendState &s) { s.isUploading = s.isRecordingVoice = true; }, true},
        {"disabled", [](ComposerSendState &s) { s.isDisabled = true; }, true},
        {"disabled while recording", [](ComposerSendState &s) { s.isDisabled = s.isRecordingVoice = true; }, false},
        {"key unchecked", [](ComposerSendState &s) { s.isKeyVerified = false; }, true},
        {"key unchecked while recording",
            [](ComposerSendState &s) {
                s.isKeyVerified = false;
                s.isRecordingVoice = true;
            },
            false},
        {"text typed", [](ComposerSendState &s) { s.text = QStringLiteral("hi"); }, false},
    };
    for (const MicCase &c : cases) {
        // Each row starts from a fresh baseline, so a flag set by one row can't change the result
        // of the next.
        ComposerSendState state = readyToRecord();
        c.change(state);
        EXPECT_EQ(isMicDisabled(state), c.disabled) << c.name;
    }
}

TEST(ComposerSendControls, SpaceRecordsOnlyInAnEmptyFieldThatCouldRecord)
{
    const MicCase cases[] = {
        // Here `disabled` reads "holding Space types a space".
        {"ready", [](ComposerSendState &) {}, false},
        {"spaces and a newline count as empty", [](ComposerSendState &s) { s.text = QStringLiteral(" \n "); }, false},
        {"text typed", [](ComposerSendState &s) { s.text = QStringLiteral("a"); }, true},
        {"uploading", [](ComposerSendState &s) { s.isUploading = true; }, true},
        {"no callbacks", [](ComposerSendState &s) { s.hasVoiceCallbacks = false; }, true},
        {"disabled", [](ComposerSendState &s) { s.isDisabled = true; }, true},
        {"busy", [](ComposerSendState &s) { s.isVoiceBusy = true; }, true},
        {"busy and disabled while recording",
            [](ComposerSendState &s) { s.isVoiceBusy = s.isDisabled = s.isRecordingVoice = true; }, false},
        // A blocker or an unchecked key do not stop the hold: beginVoiceHold
        // asks the mic rule before it starts anything.
        {"blocker", [](ComposerSendState &s) { s.hasSendBlocker = true; }, false},
    };
    for (const MicCase &c : cases) {
        ComposerSendState state = readyToRecord();
        c.change(state);
        // The negation turns the table's sense around: "uploading" has disabled = true, so the
        // hold must not be allowed.
        EXPECT_EQ(allowsVoiceHold(state), !c.disabled) << c.name;
    }
}

TEST(ComposerSendControls, SendIsBlockedByABlankTextAndEveryBusyState)
{
    ComposerSendState state = readyToRecord();
    // With the blank baseline text the flag rows below would pass whatever their flag did, so real
    // text goes in and is first shown to be sendable.
    state.text = QStringLiteral("hi");
    EXPECT_FALSE(isSendBlocked(state));
    // The blank row ends in a no-break space, so a check for ASCII whitespace alone would wrongly
    // let it through.
    const MicCase cases[] = {
        {"spaces, tabs and newlines", [](ComposerSendState &s) { s.text = QStringLiteral(" \t\n\u00a0"); }, true},
        {"disabled", [](ComposerSendState &s) { s.isDisabled = true; }, true},
        {"key unchecked", [](ComposerSendState &s) { s.isKeyVerified = false; }, true},
        {"uploading", [](ComposerSendState &s) { s.isUploading = true; }, true},
        {"sending", [](ComposerSendState &s) { s.isSubmittingSend = true; }, true},
        {"recording", [](ComposerSendState &s) { s.isRecordingVoice = true; }, true},
    };
    for (const MicCase &c : cases) {
        // Copies the state that holds "hi", not the baseline, so the row's own change is the only
        // reason to block.
        ComposerSendState blocked = state;
        c.change(blocked);
        EXPECT_TRUE(isSendBlocked(blocked)) << c.name;
    }
}

TEST(ComposerSendControls, TheMicStaysThroughABlockerOnlyForARecordingOrAPress)
{
    ComposerSendState state = readyToRecord();
    EXPECT_TRUE(showsMicButton(state, false));
    // From here the blocker stays set. It hides the mic, then a press (the second argument) brings
    // it back, then a running recording does so without a press.
    state.hasSendBlocker = true;
    EXPECT_FALSE(showsMicButton(state, false));
    EXPECT_TRUE(showsMicButton(state, true));
    state.isRecordingVoice = true;
    EXPECT_TRUE(showsMicButton(state, false));
}

TEST(ComposerSendControls, TheNoticeNamesTheRunningAgentAndWaitsWithAttachments)
{
    ComposerRecipient recipient;
    recipient.agentName = QStringLiteral("Ada");
    ComposerRunningTurn turn{.isAgentRunning = true,
        .onlyThreadStateUpdateLeft = false,
        .runningAgentName = QStringLiteral("Bo"),
        .goesIntoRunOn = TurnRoute::hermes};
    // Only the hermes route promises that the agent sees the message; the byokCloud and unknown
    // routes get "may see".
    EXPECT_EQ(runningTurnNotice(turn, recipient, false), QStringLiteral("Bo sees this between steps"));
    // Attachments, the last argument, make the same turn wait for the end of the run even though
    // its route takes messages between steps.
    EXPECT_EQ(runningTurnNotice(turn, recipient, true), QStringLiteral("Sends when Bo finishes"));
    turn.goesIntoRunOn = TurnRoute::byokCloud;
    EXPECT_EQ(runningTurnNotice(turn, recipient, false), QStringLiteral("Bo may see this between steps"));
    turn.goesIntoRunOn = TurnRoute::unknown;
    EXPECT_EQ(runningTurnNotice(turn, recipient, false), QStringLiteral("Bo may see this between steps"));
    // Without a running agent's name the recipient's "Ada" stands in, and without a route the
    // message waits for the finish.
    turn.runningAgentName.reset();
    turn.goesIntoRunOn.reset();
    EXPECT_EQ(runningTurnNotice(turn, recipient, false), QStringLiteral("Sends when Ada finishes"));
}

TEST(ComposerSendControls, SendsHintSaysWhyItWaitsOrWhereTheMessageGoes)
{
    ComposerRecipient recipient;
    recipient.agentName = QStringLiteral("Ada");
    ComposerRunningTurn turn{.isAgentRunning = true,
        .onlyThreadStateUpdateLeft = false,
        .runningAgentName = std::nullopt,
        .goesIntoRunOn = std::nullopt};
    // Both reasons apply here, a running agent and an unchecked key, and the key's hint wins.
    EXPECT_EQ(sendAccessibilityHint(turn, recipient, false, false),
        QStringLiteral("Available once your encryption key is checked"));
    EXPECT_EQ(sendAccessibilityHint(turn, recipient, false, true), QStringLiteral("Sends when Ada finishes"));
    // A run with only its thread state update left no longer holds the message back, so no hint is
    // due.
    turn.onlyThreadStateUpdateLeft = true;
    EXPECT_EQ(sendAccessibilityHint(turn, recipient, false, true), QString());
    turn.onlyThreadStateUpdateLeft = false;
    recipient.toPeople = true;
    EXPECT_EQ(sendAccessibilityHint(turn, recipient, false, true), QString());
    // Writing to people removes the hint about the agent but not the one about the key.
    EXPECT_EQ(sendAccessibilityHint(turn, recipient, false, false),
        QStringLiteral("Available once your encryption key is checked"));
    recipient.toPeople = false;
    turn.isAgentRunning = false;
    EXPECT_EQ(sendAccessibilityHint(turn, recipient, false, true), QString());
}

TEST(ComposerSendControls, TheSlotOffersTheFixThenStopForABlankFieldThenSend)
{
    using V = ComposerSendSlotVariant;
    // Setup comes first: the running turn in the second argument would otherwise give stop.
    EXPECT_EQ(sendSlotVariant(true, true, QString(), false), V::setup);
    EXPECT_EQ(sendSlotVariant(false, true, QString(), false), V::stop);
    EXPECT_EQ(sendSlotVariant(false, true, QStringLiteral("   \n"), false), V::stop);
    EXPECT_EQ(sendSlotVariant(false, true, QStringLiteral("x"), false), V::send);
    // A true last argument yields send although the text is blank, just as typed text does.
    EXPECT_EQ(sendSlotVariant(false, true, QString(), true), V::send);
    EXPECT_EQ(sendSlotVariant(false, false, QString(), false), V::send);
}

} // namespace
} // namespace quorell
