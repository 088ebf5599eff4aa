#pragma once

#include "services/analytics/AnalyticsVocabulary.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ComposerRecipient;

// What decides whether the composer may send or record now.
struct ComposerSendState
{
    QString text{};
    bool isDisabled = false;
    bool isKeyVerified = false;
    bool isUploading = false;
    bool isSubmittingSend = false;
    bool isRecordingVoice = false;
    bool hasSendBlocker = false;
    // The owner's voice capture is not ready for a new recording.
    bool isVoiceBusy = false;
    // The owner gave all three voice callbacks (start, stop, cancel).
    bool hasVoiceCallbacks = false;
};

// True while nothing may be sent: a blank text (attachments alone never make
// a message), a disabled composer, an unchecked key, an upload or a send in
// flight, or a recording.
bool isSendBlocked(const ComposerSendState &state);

// True while the voice button may not start a recording. A running recording
// keeps it usable through a blocker, a busy capture, a disabled composer and
// an unchecked key, so that it can still be sent.
bool isMicDisabled(const ComposerSendState &state);

// Whether holding Space in the editor records: never with text typed, during
// an upload or without the voice callbacks.
bool allowsVoiceHold(const ComposerSendState &state);

// The voice button shows without a blocker, and with one while a recording
// runs or was just asked for here.
bool showsMicButton(const ComposerSendState &state, bool isVoicePressActive);

// Where a message typed now goes while an agent runs: into the run between
// steps on the given route, or, with none, after the run.
QString runningTurnNotice(const QString &agentName, std::optional<TurnRoute> route);

// The running turn as the composer is told of it.
struct ComposerRunningTurn
{
    bool isAgentRunning = false;
    // The turn's work is done; only its final thread-state update is left.
    bool onlyThreadStateUpdateLeft = false;
    std::optional<QString> runningAgentName{};
    // None: the message waits until the turn ends.
    std::optional<TurnRoute> goesIntoRunOn{};
};

// A message typed now meets the running turn: it goes to an agent while one
// runs whose work is not done.
bool meetsRunningTurn(const ComposerRunningTurn &turn, const ComposerRecipient &recipient);

// The running agent's name, else the recipient's.
QString runningAgentName(const ComposerRunningTurn &turn, const ComposerRecipient &recipient);

// The notice for the composer's state: attachments never go into a run, so
// with any pending the message waits whatever the route.
QString runningTurnNotice(const ComposerRunningTurn &turn, const ComposerRecipient &recipient, bool hasAttachments);

// What Send tells a screen reader: why it waits for the key, or where the
// message goes while an agent of the thread works; else nothing.
QString sendAccessibilityHint(const ComposerRunningTurn &turn, const ComposerRecipient &recipient, bool hasAttachments,
    bool isKeyVerified);

// The one button the send slot holds.
enum class ComposerSendSlotVariant { setup, stop, send };

// setup while a blocker is set; stop while a turn can be stopped, the field is
// blank and nothing records; send otherwise.
ComposerSendSlotVariant sendSlotVariant(bool hasSendBlocker, bool canStop, const QString &text, bool isRecordingVoice);

} // namespace quorell
