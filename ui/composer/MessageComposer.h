#pragma once

#include "viewmodels/composer/MessageComposerInputs.h"
#include "viewmodels/composer/MessageComposerModel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace quorell {

class ComposerDraftBannerView;
class GrowingTextEditor;

// The message entry area: a column of notices (the people bar, the queued
// send's failure, the hand-off failure, the Claude notice, the send blocker,
// the reply banner, the draft from another device) above the rounded editor
// card (attachment strip; attach button, editor, mic and send slot; the
// recipient row). The pieces other views supply sit in named places, each a
// widget named for its piece ("attachButton", "pendingAttachmentsStrip",
// "micButton", "sendButton", "listeningRow", "recipientRow",
// "handoffFailureLine", "claudeNotice", "replyBanner", "mentionSuggestions").
// Its logic is the MessageComposerModel it owns; while an agent runs and the
// owner can stop it, it publishes the Thread menu's Stop (StopTurnKey).
class MessageComposer final : public QWidget
{
    Q_OBJECT

public:
    using Dependencies = MessageComposerModel::Dependencies;
    using Inputs = MessageComposerInputs;

    // The places of the pieces other views supply.
    enum class Place {
        attachButton,
        pendingAttachmentsStrip,
        micButton,
        sendButton,
        listeningRow,
        recipientRow,
        handoffFailureLine,
        claudeNotice,
        replyBanner,
        mentionSuggestions,
    };

    explicit MessageComposer(Dependencies dependencies, QWidget *parent = nullptr);
    ~MessageComposer() override;

    // Idempotent: re-derives every child from the owner's values.
    void setInputs(Inputs inputs);
    // Takes the bar over as a child, first in the column, across the width
    // unless aligned; null removes it.
    void setPeopleBar(QWidget *bar, Qt::Alignment alignment = {});
    QWidget *peopleBar() const { return m_peopleBar; }

    MessageComposerModel &model() const { return *m_model; }
    QWidget &place(Place place) const;
    GrowingTextEditor &editor() const { return *m_editor; }
    void focusEditor();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void paintInk();
    void publishStop();

    MessageComposerModel *m_model;
    QVBoxLayout *m_column;
    QWidget *m_peopleBar = nullptr;
    QLabel *m_queueFailure;
    QLabel *m_blockerNotice;
    ComposerDraftBannerView *m_draftBanner;
    QWidget *m_card;
    QWidget *m_editorArea;
    GrowingTextEditor *m_editor;
    QLabel *m_placeholder;
    QList<QWidget *> m_places;
    bool m_publishesStop = false;
    bool m_focusedOnce = false;
};

} // namespace quorell
