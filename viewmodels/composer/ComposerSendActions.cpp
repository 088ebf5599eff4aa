/*
 * Carries out the voice button, the held Space and the Stop button by calling the owner's hooks,
 * and keeps the press state between start and release. The owner passes its values through
 * setInputs; the click and hold handlers check them, then go through startRecording or
 * endRecording. Both of those change the press first and call the hook last. Notifying can
 * re-enter setInputs or destroy this object, so hooks are copied before the call and a QPointer is
 * tested after each step.
 */
#include "viewmodels/composer/ComposerSendActions.h"

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FeatureAction.h"
#include "services/streaming/ThreadTurnRecords.h"

#include <QtCore/QPointer>

namespace quorell {

void stopTurn(AnalyticsService &analytics, AnalyticsEntryPoint entryPoint, const std::function<void()> &onStop)
{
    // The attempt is recorded even when there is no onStop to call.
    analytics.startFeatureAttempt(FeatureAction::threadStop, entryPoint, std::nullopt);
    if (onStop)
        onStop();
}

ComposerSendActions::ComposerSendActions(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
{
}

void ComposerSendActions::setInputs(Inputs inputs)
{
    inputs.state.hasVoiceCallbacks = inputs.voice.isComplete();
    m_inputs = std::move(inputs);
}

bool ComposerSendActions::isMicDisabled() const
{
    return quorell::isMicDisabled(m_inputs.state);
}

bool ComposerSendActions::showsMicButton() const
{
    return quorell::showsMicButton(m_inputs.state, m_isVoicePressActive);
}

ComposerVoiceHoldHandlers ComposerSendActions::editorHandlers()
{
    ComposerVoiceHoldHandlers handlers;
    // The handlers are kept by the editor and may outlive this object; each then does nothing.
    const QPointer<ComposerSendActions> self(this);
    const auto run = [self](void (ComposerSendActions::*action)()) {
        return [self, action] {
            if (self)
                (self->*action)();
        };
    };
    if (allowsVoiceHold(m_inputs.state)) {
        handlers.onVoiceHoldStart = run(&ComposerSendActions::beginVoiceHold);
        handlers.onVoiceHoldStop = run(&ComposerSendActions::finishVoiceRecording);
        handlers.onVoiceHoldCancel = run(&ComposerSendActions::cancelVoiceRecording);
    }
    if (m_inputs.state.isRecordingVoice)
        handlers.onEscape = run(&ComposerSendActions::cancelVoiceRecording);
    return handlers;
}

void ComposerSendActions::micClicked()
{
    // Tested before isMicDisabled, which is also true during an upload or a send: a running
    // recording can still be finished then.
    if (m_inputs.state.isRecordingVoice) {
        finishVoiceRecording();
        return;
    }
    if (isMicDisabled())
        return;
    startRecording(false);
}

void ComposerSendActions::beginVoiceHold()
{
    // allowsVoiceHold looks at neither the key nor a blocker, so a hold that was offered can still
    // be refused here.
    if (isMicDisabled() || m_inputs.state.isRecordingVoice)
        return;
    startRecording(true);
}

void ComposerSendActions::finishVoiceRecording()
{
    endRecording(&ComposerVoiceCallbacks::stop);
}

void ComposerSendActions::cancelVoiceRecording()
{
    endRecording(&ComposerVoiceCallbacks::cancel);
}

void ComposerSendActions::clearQueueFailure()
{
    ThreadTurnRecords &records = m_deps.turnRecords;
    if (!m_inputs.threadId || !records.queueFailures().contains(*m_inputs.threadId))
        return;
    // The map is edited as a copy and set whole, which keeps the failures of other threads.
    QMap<QString, QString> failures = records.queueFailures();
    failures.remove(*m_inputs.threadId);
    records.setQueueFailures(std::move(failures));
}

void ComposerSendActions::stopRunningTurn()
{
    const std::function<void()> onStop = m_inputs.onStop;
    stopTurn(m_deps.analytics, AnalyticsEntryPoint::inlineContent, onStop);
}

void ComposerSendActions::startRecording(bool bySpaceHold)
{
    // Each step may make the owner render, and so pass new inputs (or drop
    // this composer): the hook is read afresh and called from a copy.
    const QPointer<ComposerSendActions> self(this);
    clearQueueFailure();
    if (!self)
        return;
    setPress(true, bySpaceHold);
    if (!self)
        return;
    const std::function<void()> start = m_inputs.voice.start;
    if (start)
        start();
}

void ComposerSendActions::endRecording(std::function<void()> ComposerVoiceCallbacks::*hook)
{
    // Read before setPress, which clears the press and may bring new inputs. A Space released
    // before the owner reports its recording has isRecordingVoice false but the press true, so the
    // hook is still called.
    const bool wasActive = m_inputs.state.isRecordingVoice || m_isVoicePressActive;
    const QPointer<ComposerSendActions> self(this);
    // With nullopt the space-hold flag keeps its value, so it still tells how the last recording
    // began.
    setPress(false, std::nullopt);
    if (!self || !wasActive)
        return;
    const std::function<void()> call = m_inputs.voice.*hook;
    if (call)
        call();
}

void ComposerSendActions::setPress(bool active, std::optional<bool> bySpaceHold)
{
    const bool spaceHold = bySpaceHold.value_or(m_isSpaceHoldRecording);
    if (active == m_isVoicePressActive && spaceHold == m_isSpaceHoldRecording)
        return;
    // Both flags are set before the one notification, so a listener does not see a new press with
    // an old space-hold flag.
    m_isVoicePressActive = active;
    m_isSpaceHoldRecording = spaceHold;
    m_notifier.notify(Field::voicePress);
}

} // namespace quorell
