#pragma once

#include "viewmodels/composer/MessageComposerInputs.h"
#include "viewmodels/composer/MessageComposerModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace quorell {

class ComposerAttachButton;
class ComposerDraftBannerView;
class ComposerListeningRow;
class ComposerMentionPanel;
class ComposerMicButton;
class ComposerRecipientRow;
class ComposerReplyBanner;
class ComposerSendSlot;
class GrowingTextEditor;
class HandoffFailureLine;
class Panel;
class PendingAttachmentsStrip;

// The message entry area: a column of notices (the people bar, the queued
// send's failure, the hand-off failure, the Claude notice, the send blocker,
// the reply banner, the draft from another device) above the rounded editor
// card (the pending attachments; attach button, editor, mic and send slot;
// the recipient row), with the "@" suggestions floating above the card.
// Every piece is given its values by one refresh from the model it owns;
// while an agent runs and the owner can stop it, it publishes the Thread
// menu's Stop (StopTurnKey).
class MessageComposer final : public QWidget
{
    Q_OBJECT

public:
    using Dependencies = MessageComposerModel::Dependencies;
    using Inputs = MessageComposerInputs;

    explicit MessageComposer(Dependencies dependencies, QWidget *parent = nullptr);
    ~MessageComposer() override;

    // Idempotent: re-derives every child from the owner's values.
    void setInputs(Inputs inputs);
    // Takes the bar over as a child, first in the column, across the width
    // unless aligned; null removes it.
    void setPeopleBar(QWidget *bar, Qt::Alignment alignment = {});
    QWidget *peopleBar() const { return m_peopleBar; }

    MessageComposerModel &model() const { return *m_model; }
    GrowingTextEditor &editor() const { return *m_editor; }
    // The "@" panel, a child of the window once the composer is shown.
    ComposerMentionPanel *mentionPanel() const;
    void focusEditor();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void refreshEditor();
    void refreshControls();
    void placeMentionPanel();
    void paintInk();
    void publishStop();

    MessageComposerModel *m_model;
    QVBoxLayout *m_column;
    QWidget *m_peopleBar = nullptr;
    QLabel *m_queueFailure;
    HandoffFailureLine *m_handoffFailure;
    QLabel *m_claudeNotice;
    QLabel *m_blockerNotice;
    ComposerReplyBanner *m_replyBanner;
    ComposerDraftBannerView *m_draftBanner;
    Panel *m_card;
    PendingAttachmentsStrip *m_strip;
    ComposerAttachButton *m_attachButton;
    QWidget *m_editorArea;
    GrowingTextEditor *m_editor;
    QLabel *m_placeholder;
    ComposerListeningRow *m_listeningRow;
    ComposerMicButton *m_micButton;
    ComposerSendSlot *m_sendSlot;
    ComposerRecipientRow *m_recipientRow;
    QPointer<ComposerMentionPanel> m_mentionPanel;
    bool m_publishesStop = false;
};

} // namespace quorell
