#pragma once

#include "base/notify/FieldNotifier.h"
#include "viewmodels/composer/ComposerSendControls.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class ThreadTurnRecords;

// The owner's three voice hooks: start a recording, stop and send it,
// discard it.
struct ComposerVoiceCallbacks
{
    std::function<void()> start{};
    std::function<void()> stop{};
    std::function<void()> cancel{};

    bool isComplete() const { return start && stop && cancel; }
};

// The editor's handlers for a held Space and Escape; empty where the editor
// should do nothing of its own (Space then types a space).
struct ComposerVoiceHoldHandlers
{
    std::function<void()> onVoiceHoldStart{};
    std::function<void()> onVoiceHoldStop{};
    std::function<void()> onVoiceHoldCancel{};
    std::function<void()> onEscape{};
};

// Stops the running turn from the given place: records the analytics
// attempt, then calls onStop. Serves the Stop button (inline) and the menu's
// Stop command (menuCommand).
void stopTurn(AnalyticsService &analytics, AnalyticsEntryPoint entryPoint, const std::function<void()> &onStop);

// What the composer's voice button, Space hold and Stop button do, and the
// one press state they keep: whether this composer asked for a recording not
// yet released, and whether the last one began with a held Space. The owner
// records; this only calls its hooks. Every hook is called from a copy, so an
// owner that answers by passing new inputs at once is safe.
class ComposerSendActions final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Where the thread's queue failure line is cleared.
        ThreadTurnRecords &turnRecords;
        AnalyticsService &analytics;
    };

    struct Inputs
    {
        // hasVoiceCallbacks is read from voice, whatever it says here.
        ComposerSendState state{};
        ComposerVoiceCallbacks voice{};
        std::optional<QString> threadId{};
        std::function<void()> onStop{};
    };

    explicit ComposerSendActions(Dependencies dependencies, QObject *parent = nullptr);

    // Idempotent; emits nothing.
    void setInputs(Inputs inputs);
    const ComposerSendState &state() const { return m_inputs.state; }

    bool isVoicePressActive() const { return m_isVoicePressActive; }
    bool isSpaceHoldRecording() const { return m_isSpaceHoldRecording; }
    bool isMicDisabled() const;
    bool showsMicButton() const;
    // The editor's handlers as the inputs allow them now.
    ComposerVoiceHoldHandlers editorHandlers();

    // The voice button: sends a running recording, else starts one.
    void micClicked();
    // Space was held in an empty editor.
    void beginVoiceHold();
    // Space released, or the voice button clicked while recording.
    void finishVoiceRecording();
    // Escape while recording, or the editor's hold cancelled.
    void cancelVoiceRecording();
    // Removes this thread's send-queue failure line.
    void clearQueueFailure();
    // The Stop button.
    void stopRunningTurn();

    // voicePress: isVoicePressActive and isSpaceHoldRecording, told together.
    enum class Field { voicePress };

Q_SIGNALS:
    // The press state changed.
    void changed(ComposerSendActions::Field field);

private:
    void startRecording(bool bySpaceHold);
    void endRecording(std::function<void()> ComposerVoiceCallbacks::*hook);
    void setPress(bool active, std::optional<bool> bySpaceHold);

    FieldNotifier<ComposerSendActions, Field> m_notifier{*this, &ComposerSendActions::changed};
    Dependencies m_deps;
    Inputs m_inputs;
    bool m_isVoicePressActive = false;
    bool m_isSpaceHoldRecording = false;
};

} // namespace quorell
