#pragma once

#include "viewmodels/composer/ComposerInputs.h"
#include "viewmodels/composer/ComposerSendControls.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class ComposerSlotButton;

struct ComposerSendSlotInputs
{
    std::optional<ComposerSendBlocker> sendBlocker{};
    bool isAgentRunning = false;
    // The composer's stop (stopRunningTurn); none when the owner gave no onStop.
    std::function<void()> onStop{};
    QString text{};
    bool isRecordingVoice = false;
    bool isSendBlocked = false;
    // Named in Stop's hint.
    QString agentName{};
    QString sendAccessibilityHint{};
    // The composer's send action.
    std::function<void()> onSend{};
};

// The composer's send slot: exactly one of the blocker's fix
// ("composer-provider-setup"), Stop ("composer-stop") or Send
// ("composer-send"), at its fixed size.
class ComposerSendSlot final : public QWidget
{
    Q_OBJECT

public:
    explicit ComposerSendSlot(QWidget *parent = nullptr);

    // Idempotent: picks the button and re-reads its texts from the inputs.
    void setInputs(const ComposerSendSlotInputs &inputs);
    ComposerSendSlotVariant variant() const { return m_variant; }

private:
    ComposerSendSlotInputs m_inputs;
    ComposerSendSlotVariant m_variant = ComposerSendSlotVariant::send;
    ComposerSlotButton *m_setup;
    ComposerSlotButton *m_stop;
    ComposerSlotButton *m_send;
};

} // namespace quorell
