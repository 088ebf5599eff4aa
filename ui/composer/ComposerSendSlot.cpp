/*
 * Holds three buttons in one place and shows the one that fits the composer's state: setup, stop
 * or send. setInputs stores the inputs, lets sendSlotVariant choose, refreshes the labels and then
 * switches visibility. The click handlers are connected once and read the stored inputs when they
 * run, so new callbacks take effect without reconnecting.
 */
#include "ui/composer/ComposerSendSlot.h"

#include "ui/composer/ComposerSlotStyle.h"
#include "ui/design/PlainToolTip.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QHBoxLayout>

namespace quorell {

namespace {

constexpr int kSendSlotSetupPadding = 12;

ComposerSlotButton *sendSlotButton(const QString &id, QWidget *parent)
{
    auto *button = new ComposerSlotButton(ComposerSlotStyle{.side = 30, .target = 30, .radius = 6}, parent);
    button->setObjectName(id);
    return button;
}

// Calls the current input of the slot, from a copy: the owner may answer by
// passing new inputs, or by removing the slot.
void sendSlotCall(const std::function<void()> &action)
{
    const std::function<void()> call = action;
    if (call)
        call();
}

} // namespace

ComposerSendSlot::ComposerSendSlot(QWidget *parent)
    : QWidget(parent)
    , m_setup(sendSlotButton(QStringLiteral("composer-provider-setup"), this))
    , m_stop(sendSlotButton(QStringLiteral("composer-stop"), this))
    , m_send(sendSlotButton(QStringLiteral("composer-send"), this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // All three stay in the layout for good; a hidden widget takes no room there, so the slot is
    // as large as the visible button.
    for (ComposerSlotButton *button : {m_setup, m_stop, m_send})
        layout->addWidget(button);

    connect(m_setup, &QAbstractButton::clicked, this, [this] {
        // The blocker is optional, so it is checked before its action is read.
        if (m_inputs.sendBlocker)
            sendSlotCall(m_inputs.sendBlocker->action);
    });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { sendSlotCall(m_inputs.onStop); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { sendSlotCall(m_inputs.onSend); });

    m_stop->setSymbolFace(QStringLiteral("stop.fill"), appFootnote(this));
    m_stop->setAccessibleName(QStringLiteral("Stop"));
    m_stop->setToolTip(plainToolTip(QStringLiteral("Stop (Ctrl+.)")));
    m_send->setSymbolFace(QStringLiteral("arrow.up"), appFont(this, TextStyle::subheadline, FontWeight::semibold));
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_send->setToolTip(plainToolTip(QStringLiteral("Send")));
    setInputs({});
}

void ComposerSendSlot::setInputs(const ComposerSendSlotInputs &inputs)
{
    m_inputs = inputs;
    // Stopping is offered to the choice only if it can be done: a running agent without an onStop
    // callback is passed as not running.
    m_variant = sendSlotVariant(inputs.sendBlocker.has_value(), inputs.isAgentRunning && bool(inputs.onStop),
        inputs.text, inputs.isRecordingVoice);

    // The label and message exist only inside the blocker; without one the setup button keeps its
    // previous face.
    if (inputs.sendBlocker) {
        m_setup->setTextFace(inputs.sendBlocker->actionLabel,
            appFont(this, TextStyle::subheadline, FontWeight::semibold), kSendSlotSetupPadding);
        m_setup->setAccessibleName(inputs.sendBlocker->actionLabel);
        m_setup->setAccessibleDescription(inputs.sendBlocker->message);
    }
    m_stop->setAccessibleDescription(QStringLiteral("Stops ") + inputs.agentName + QStringLiteral("'s current turn"));
    // Blocking disables the send button but has no part in choosing the variant.
    m_send->setEnabled(!inputs.isSendBlocked);
    m_send->setAccessibleDescription(inputs.sendAccessibilityHint);

    // Each button is compared with a different value of m_variant, so no two of them show at once.
    m_setup->setVisible(m_variant == ComposerSendSlotVariant::setup);
    m_stop->setVisible(m_variant == ComposerSendSlotVariant::stop);
    m_send->setVisible(m_variant == ComposerSendSlotVariant::send);
    // With a fixed size policy the slot's size is its hint, which changes with the visible button,
    // for instance from a square symbol to a text label. This tells the parent's layout to ask for
    // it again.
    updateGeometry();
}

} // namespace quorell
