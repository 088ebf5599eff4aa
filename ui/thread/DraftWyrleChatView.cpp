/*
 * Lays out the draft screen as one column and moves its free height between a blank stretch and
 * the submitted message as the submission changes. The submission model is made first, the
 * composer model works on it, and the composer view is built over that. New inputs reach the
 * composer through composerInputs, while a change of the submission ends in refreshSubmitted.
 */
#include "ui/thread/DraftWyrleChatView.h"

#include "ui/design/GradientDivider.h"
#include "ui/thread/NewThreadComposerView.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

DraftWyrleChatView::DraftWyrleChatView(Services services, Inputs inputs, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_submission(new DraftThreadSubmission(std::move(services.submission), this))
{
    setObjectName(QStringLiteral("DraftWyrleChatView"));
    m_composer = new NewThreadComposer(
        std::move(services.composer), *m_submission, composerInputs(inputs),
        std::move(callbacks.onParticipantUserIdsChange),
        [onThreadCreated = std::move(callbacks.onThreadCreated)] { return onThreadCreated; }, this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Item order matters: this spacing is item 0 and the stretch after it item 1, the index
    // refreshSubmitted passes to setStretch.
    m_layout->addSpacing(48);
    // The empty timeline's room, taken by the submitted message once shown.
    m_layout->addStretch(1);

    m_submittedHost = new QWidget(this);
    auto *inset = new QVBoxLayout(m_submittedHost);
    inset->setContentsMargins(24, 0, 24, 0);
    m_submitted = new DraftSubmittedMessageView(std::move(services.submitted), {}, m_submittedHost);
    inset->addWidget(m_submitted);
    m_layout->addWidget(m_submittedHost);
    m_layout->addSpacing(32);
    m_layout->addWidget(new GradientDivider(24));
    m_composerView = new NewThreadComposerView(*m_composer, services.editor, true, this);
    m_layout->addWidget(m_composerView);

    connect(m_submission, &DraftThreadSubmission::changed, this, [this] { refreshSubmitted(); });
    // The signal reports later changes only, so this first call sets the row's initial visibility
    // and stretch.
    refreshSubmitted();
}

NewThreadComposer::Inputs DraftWyrleChatView::composerInputs(const Inputs &inputs) const
{
    return NewThreadComposer::Inputs{
        .wyrle = inputs.wyrle,
        .roles = inputs.roles,
        .isLoadingRoles = inputs.isLoadingRoles,
        .participantUserIds = inputs.participantUserIds,
        .createEntryPoint = AnalyticsEntryPoint::inlineContent,
    };
}

void DraftWyrleChatView::setInputs(Inputs inputs)
{
    m_composer->setInputs(composerInputs(inputs));
}

void DraftWyrleChatView::refreshSubmitted()
{
    const bool creating = m_submission->isCreatingThread();
    const bool shown = creating || m_submission->errorMessage().has_value();
    // While no submitted text is recorded, the bubble falls back to the submission's message text.
    m_submitted->setInputs({
        .text = m_submission->submittedText().value_or(m_submission->messageText()),
        .isCreatingThread = creating,
    });
    m_submittedHost->setVisible(shown);
    // The two factors stay opposite, so the free height has one taker: shown gives the row 1 and
    // the blank stretch 0, hidden the reverse.
    m_layout->setStretchFactor(m_submittedHost, shown ? 1 : 0);
    m_layout->setStretch(1, shown ? 0 : 1);
}

} // namespace quorell
